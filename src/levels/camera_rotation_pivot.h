#pragma once
// An object the camera can orbit around (the map's centre, a tower's pivot):
// it turns itself whenever the camera's input handler asks the pivots to
// rotate, so a camera hung under it swings round with it.
#include "levels/camera_moviment.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace ww {

class CameraRotationPivot : public Component {
public:
    // Turns this object by `degrees` (about x, y and z) in `space`.
    void Turn(const Vec3& degrees, Space space);

    void Start() override;
    void OnDestroy() override;

private:
    EventToken token_ = 0;
};

}  // namespace ww
