#pragma once
// The camera's position keeper: the camera glides between placements set in
// the scene (main menu: one per level island, in level order).
//
// Only the index bookkeeping lives here so far; the glide itself, the battle
// TODO(camera): viewpoints and the keyboard stepping come with the camera work.
#include <vector>

#include "platform/engine/component.h"

namespace ww {

class CameraPositions : public Component {
public:
    static inline CameraPositions* instance = nullptr;

    int positionIndex = 0;

    // TODO(camera): Makes `index` the current position (the glide to it is not built yet).
    void GoToPosition(int index);

    // TODO(camera): The battle's viewpoints; the glides come with the camera work.
    void GoToPlayingPosition() {}
    void GoToBuildingPosition(bool /*isGround*/) {}
    void ReturnToPosition() {}
    void GoToPreBattlePosition() {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
