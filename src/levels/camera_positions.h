#pragma once
// The camera's position keeper: the camera glides between placements set in
// the scene (main menu: one per level island, in level order).
//
// Only the index bookkeeping lives here so far; the glide itself, the battle
// TODO(camera): viewpoints and the keyboard stepping come with the camera work.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class CameraPositions : public Component {
public:
    static inline CameraPositions* instance = nullptr;

    int positionIndex = 0;
    // Scene data: the viewpoints for placing ground troops.
    std::vector<Ref<GameObject>> groundBuildingPositions;

    // The placement the camera was last sent to by GoToPosition(placement, ...),
    // and the pivot it was last hung under; the glide reads them once it comes.
    Ref<GameObject> glideTarget;
    Ref<GameObject> cameraParent;

    // TODO(camera): Makes `index` the current position (the glide to it is not built yet).
    void GoToPosition(int index);
    // A tower's own viewpoint; `updateRotation` has no effect (every glide
    // ends with the target's rotation).
    // TODO(camera): only records the target until the glide exists.
    void GoToPosition(GameObject* placement, bool updateRotation);
    // Hangs the main camera under `parent` (a tower's pivot), keeping where it is.
    void SetCamerParent(GameObject* parent);
    // More than one ground viewpoint: the ground placement shows its camera buttons.
    bool ShouldShowCamMenuOnGround() const { return groundBuildingPositions.size() > 1; }

    // TODO(camera): The battle's viewpoints; the glides come with the camera work.
    void GoToPlayingPosition() {}
    void GoToBuildingPosition(bool /*isGround*/) {}
    void ReturnToPosition() {}
    void GoToPreBattlePosition() {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
