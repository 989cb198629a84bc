#pragma once
// Makes an object bob up and down about where it started:
//   position = start + up × ampitude × sin(time since the scene loaded × Speed + sum),
// with `sum` a whole number from 0 to 9 drawn when it starts, so islands with
// the same offset bob in step.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ww {

class FloatingIsland : public Component {
public:
    static inline float ampitude = 1;  // units
    static inline float Speed = 1;     // radians per second

    int sum = 0;  // phase offset

    const Vec3& startPosition() const { return startPosition_; }

    void Start() override;
    void Update() override;

private:
    Vec3 startPosition_{0, 0, 0};
};

}  // namespace ww
