#pragma once
// The camera's position keeper: the camera never moves freely, it glides
// between placements set in the scene. The main menu has one placement per
// level island, in level order; a battle has its battle viewpoints (stepped
// with the D and A keys while the battle plays), the building viewpoint, the
// ground-troop viewpoints, the optional pre-battle viewpoint, and each
// tower's own viewpoint (BuyLocation).
//
// A glide takes `transitionTime` seconds of real time, so it runs while the
// game is paused or slowed, and eases in and out (a smoother step). Every
// glide first cancels the one still running; `isChanging` stays set until
// the last one ends. A glide always ends exactly on the target's position
// and rotation, and brings the field of view back to `originalFov`.
//
// Indices are not checked by the caller: a step or a go-to whose list has no
// such entry does nothing (a data error in the scene), as does a glide to an
// absent placement.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Camera;

class CameraPositions : public Component {
public:
    static constexpr float kDefaultTransitionTime = 1.5f;  // seconds of real time

    static inline bool isChanging = false;  // a glide is running
    static inline CameraPositions* instance = nullptr;

    int positionIndex = 0;
    // Scene data. Main menu: one per level, in level order; battle: the
    // battle viewpoints.
    std::vector<Ref<GameObject>> positions;
    int groundBuildingPositionsIndex = 0;
    std::vector<Ref<GameObject>> groundBuildingPositions;  // for placing ground troops
    Ref<GameObject> buildingPosition;                      // for building on towers
    Ref<GameObject> prebattlePosition;                     // may be absent
    bool loop = true;                                      // stepping past either end wraps around
    float transitionTime = kDefaultTransitionTime;
    Ref<GameObject> _cam;    // what is moved; the main camera's object when not set
    float originalFov = 60;  // the camera's field of view at start; the zoom's upper bound
    bool isThisMainMenu = false;
    bool canMoveWithkeyboard = true;

    // Makes `index` the current battle (or level) position and glides there.
    void GoToPosition(int index);
    // A tower's own viewpoint. `updateRotation` has no effect: every glide
    // ends with the target's rotation.
    void GoToPosition(GameObject* placement, bool updateRotation);
    // Back to positions[positionIndex].
    void GoToPlayingPosition();
    void ReturnToPosition();
    void GoToPreBattlePosition();
    // The current ground viewpoint when `isGround`, else the building viewpoint.
    void GoToBuildingPosition(bool isGround);
    // The first ground viewpoint; the ground index is not changed.
    void GoToGroundBuildingPosition();
    // One battle viewpoint on (past the end: the first) or back (before the
    // first: the last). With `loop` off both stop at the ends. Stepping back
    // works only while the battle plays.
    void NextPosition();
    void EarlierPosition();
    // The same on the ground viewpoints; stepping back only while building.
    void NextBuildingGroundPosition();
    void EarlierGroundBuildingPosition();
    // More than one ground viewpoint: the ground placement shows its camera buttons.
    bool ShouldShowCamMenuOnGround() const { return groundBuildingPositions.size() > 1; }

    // Hangs the camera under `parent` (a tower's pivot), keeping where it is;
    // null detaches it.
    void SetCamerParent(GameObject* parent);

    // The camera component on `_cam`, or the main camera; null when there is none.
    Camera* camera() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Glide(const Ref<GameObject>& target);
    Routine ChangeCamPosRotine(Ref<GameObject> target);
    // Whether the step from `index` by `delta` is allowed on a list of
    // `count`; it moves `index` when it is.
    bool Step(int& index, int delta, int count) const;

    RoutineHandle glide_;
    bool gliding_ = false;  // this keeper's glide is the one holding isChanging
};

// The smoother step t³ (t (6t − 15) + 10): 0 at 0, 1 at 1, flat at both ends.
float SmootherStep(float t);

}  // namespace ww
