#include "levels/camera_positions.h"

namespace ww {

void CameraPositions::GoToPosition(int index) {
    positionIndex = index;
}

void CameraPositions::Awake() {
    instance = this;
}

void CameraPositions::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ww
