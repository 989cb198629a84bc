#include "levels/camera_positions.h"

#include "platform/render/render.h"

namespace ww {

void CameraPositions::GoToPosition(int index) {
    positionIndex = index;
}

void CameraPositions::GoToPosition(GameObject* placement, bool /*updateRotation*/) {
    glideTarget = placement;
}

void CameraPositions::SetCamerParent(GameObject* parent) {
    cameraParent = parent;
    Camera* camera = Camera::main();
    if (camera) camera->transform().SetParent(parent ? &parent->transform() : nullptr, true);
}

void CameraPositions::Awake() {
    instance = this;
}

void CameraPositions::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ww
