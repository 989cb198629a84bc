#pragma once
// A developer's measurement (--crowd N): the running battle keeps N enemies
// on the field, as the battle benchmark fills it, so that the window's frame
// time can be read with a full field. The battle starts at once, its walls
// and village never fall, and every frame the field is topped up with
// enemies from the pool, placed at random on the level's paths (each path
// rectangle drawn in proportion to its area).
#include <vector>

#include "scenes/level_data.h"

namespace ww::app {

class MeasurementCrowd {
public:
    MeasurementCrowd(int enemies, int level);
    // Called after every frame.
    void AfterFrame();

private:
    bool Prepare();
    Vec3 RandomPathPoint() const;

    int enemies_;
    int level_;
    bool prepared_ = false;
    std::vector<MapRect> paths_;
};

}  // namespace ww::app
