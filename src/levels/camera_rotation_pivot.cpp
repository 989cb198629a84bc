/*
 * Keeps this object listening for camera rotations from Start to OnDestroy, applying each one to
 * its transform.
 */
#include "levels/camera_rotation_pivot.h"

#include "platform/engine/transform.h"

namespace ww {

void CameraRotationPivot::Start() {
    token_ = CameraMoviment::onRotate.Subscribe(
        [this](Vec3 degrees, Space space) { Turn(degrees, space); });
}

void CameraRotationPivot::OnDestroy() {
    CameraMoviment::onRotate.Unsubscribe(token_);
}

void CameraRotationPivot::Turn(const Vec3& degrees, Space space) {
    Transform& own = transform();
    const Quat turn = Euler(degrees.x, degrees.y, degrees.z);
    // A world turn multiplies on the left, a local one on the right; normalizing keeps rounding
    // error from building up.
    if (space == Space::World)
        own.SetRotation(glm::normalize(turn * own.rotation()));
    else
        own.localRotation = glm::normalize(own.localRotation * turn);
}

}  // namespace ww
