#pragma once
// The basic defender: picks a visible enemy in range, leads it by the arrow's
// fall time and fires pooled arrows on its reload timer. Its fight step runs
// after the frame's regular updates, so it aims at where enemies are now.
#include "defenders/stationary_troop.h"

namespace ww {

class Archer : public StationaryTroop {
public:
    void Start() override;
    void LateUpdate() override;

private:
    Ref<GameObject> currentArrow;  // the last arrow fired
};

}  // namespace ww
