/*
 * Moves the camera between placements in the scene by gliding position, rotation and field of view
 * together. The public moves only pick a target, and all end in Glide, which replaces a running
 * glide with a new one. The chosen indices persist between moves, so the camera can leave for
 * another view and return. isChanging is raised for the length of a glide, and each way out of the
 * routine, as well as disabling or destroying the component, lowers it.
 */
#include "levels/camera_positions.h"

#include <algorithm>

#include "battle/game_controller.h"
#include "levels/level_progression.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ww {
namespace {

bool BattleIn(GameController::GameState state) {
    return GameController::instance && GameController::instance->state == state;
}

// The normalised linear mix, along the shorter way round.
Quat MixRotation(const Quat& from, Quat to, float e) {
    // A quaternion and its negative are the same rotation; a negative dot product means the mix
    // would take the long way, so one end is flipped.
    if (glm::dot(from, to) < 0) to = -to;
    // Mixing two unit quaternions gives one shorter than unit length, hence the normalising.
    return glm::normalize(from * (1 - e) + to * e);
}

Ref<GameObject> Entry(const std::vector<Ref<GameObject>>& list, int index) {
    // An index outside the list gives an empty reference, which Glide ignores, so the camera stays
    // where it is.
    if (index < 0 || index >= int(list.size())) return {};
    return list[std::size_t(index)];
}

}  // namespace

// Eases in and out with zero slope at both ends: 0 gives 0, 0.25 about 0.10, 0.5 gives 0.5 and 1
// gives 1. Expects t within 0 to 1.
float SmootherStep(float t) {
    return t * t * t * (t * (6 * t - 15) + 10);
}

// ---- lifecycle

void CameraPositions::Awake() {
    instance = this;
}

void CameraPositions::Start() {
    if (!_cam)
        if (Camera* main = Camera::main()) _cam = main->gameObject();
    positionIndex = 0;
    if (isThisMainMenu && LevelProgression::instance) {
        // A fresh install has played nothing (0): the first island then.
        const int last = int(positions.size()) - 1;
        // Levels count from 1 and positions from 0: level 3 gives index 2, level 0 is raised to
        // index 0, and level 9 with five positions gives 4. The inner max keeps the clamp's bounds
        // in order when the list is empty.
        positionIndex =
            std::clamp(LevelProgression::instance->lastLevelPlayed - 1, 0, std::max(last, 0));
    }
    // The first scene of the build opens on its own framing; every other
    // scene opens on its pre-battle view.
    if (Engine::current().scenes().activeSceneBuildIndex() != 0 && prebattlePosition && _cam)
        _cam->transform().SetPositionAndRotation(prebattlePosition->transform().position(),
                                                 prebattlePosition->transform().rotation());
    // This becomes the field of view that glides lead back to, and the upper zoom bound in
    // CameraMoviment.
    if (Camera* cam = camera()) originalFov = cam->fieldOfView;
}

void CameraPositions::Update() {
    if (!canMoveWithkeyboard || !BattleIn(GameController::PLAYING)) return;
    if (Input::GetKeyDown(Key::D)) NextPosition();
    if (Input::GetKeyDown(Key::A)) EarlierPosition();
}

void CameraPositions::OnDisable() {
    // The glide's routine ends with its host; nothing else will clear the flag.
    if (gliding_) isChanging = false;
    gliding_ = false;
}

void CameraPositions::OnDestroy() {
    // gliding_ tells whether this component's own glide raised the flag; otherwise the flag is
    // left alone.
    if (gliding_) isChanging = false;
    gliding_ = false;
    if (instance == this) instance = nullptr;
}

Camera* CameraPositions::camera() const {
    if (_cam)
        if (Camera* own = _cam->GetComponent<Camera>()) return own;
    return Camera::main();
}

// ---- where to go

void CameraPositions::GoToPosition(int index) {
    // Remembered so that ReturnToPosition and GoToPlayingPosition lead back here after a visit to
    // another view.
    positionIndex = index;
    Glide(Entry(positions, index));
}

void CameraPositions::GoToPosition(GameObject* placement, bool /*updateRotation*/) {
    // positionIndex is left alone, so ReturnToPosition still knows the earlier view.
    Glide(Ref<GameObject>(placement));
}

void CameraPositions::GoToPlayingPosition() {
    Glide(Entry(positions, positionIndex));
}

void CameraPositions::ReturnToPosition() {
    Glide(Entry(positions, positionIndex));
}

void CameraPositions::GoToPreBattlePosition() {
    Glide(prebattlePosition);
}

void CameraPositions::GoToBuildingPosition(bool isGround) {
    Glide(isGround ? Entry(groundBuildingPositions, groundBuildingPositionsIndex)
                   : buildingPosition);
}

void CameraPositions::GoToGroundBuildingPosition() {
    Glide(Entry(groundBuildingPositions, 0));
}

bool CameraPositions::Step(int& index, int delta, int count) const {
    if (count == 0) return false;
    const int next = index + delta;
    if (!loop && (next < 0 || next >= count)) return false;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one. With 3 entries, stepping back from 0 gives -1, then 2; stepping on from 2 gives 0. When
    // false is returned, the index is unchanged.
    index = (next % count + count) % count;
    return true;
}

void CameraPositions::NextPosition() {
    if (Step(positionIndex, 1, int(positions.size()))) GoToPosition(positionIndex);
}

void CameraPositions::EarlierPosition() {
    if (!BattleIn(GameController::PLAYING)) return;
    if (Step(positionIndex, -1, int(positions.size()))) GoToPosition(positionIndex);
}

void CameraPositions::NextBuildingGroundPosition() {
    if (Step(groundBuildingPositionsIndex, 1, int(groundBuildingPositions.size())))
        GoToBuildingPosition(true);
}

void CameraPositions::EarlierGroundBuildingPosition() {
    if (!BattleIn(GameController::BUILDING)) return;
    if (Step(groundBuildingPositionsIndex, -1, int(groundBuildingPositions.size())))
        GoToBuildingPosition(true);
}

void CameraPositions::SetCamerParent(GameObject* parent) {
    GameObject* cam = _cam ? _cam.get() : nullptr;
    if (!cam)
        if (Camera* main = Camera::main()) cam = main->gameObject();
    if (cam) cam->transform().SetParent(parent ? &parent->transform() : nullptr, true);
}

// ---- the glide

void CameraPositions::Glide(const Ref<GameObject>& target) {
    if (!target) return;
    // Two running glides would both write the camera's pose each frame. The new one starts from
    // wherever the old one had brought it.
    if (glide_) StopCoroutine(glide_);
    glide_ = StartCoroutine(ChangeCamPosRotine(target));
}

// The target is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
Routine CameraPositions::ChangeCamPosRotine(Ref<GameObject> target) {
    isChanging = true;
    gliding_ = true;
    Ref<GameObject> cam = _cam;
    Ref<Camera> lens(camera());
    if (!cam) {
        isChanging = gliding_ = false;
        co_return;
    }
    const Vec3 startPosition = cam->transform().position();
    const Quat startRotation = cam->transform().rotation();
    const float startFov = lens ? lens->fieldOfView : originalFov;
    // The target's pose is read on each pass, so a placement that moves during the glide is
    // followed.
    for (float t = 0; t <= 1;) {
        const float e = SmootherStep(t);
        Transform& to = target->transform();
        cam->transform().SetPosition(glm::mix(startPosition, to.position(), e));
        cam->transform().SetRotation(MixRotation(startRotation, to.rotation(), e));
        if (lens) lens->fieldOfView = glm::mix(startFov, originalFov, e);
        co_await NextFrame();
        // The camera or the placement may have gone with its scene.
        if (!cam || !target) {
            isChanging = gliding_ = false;
            co_return;
        }
        // Unscaled time keeps the glide running while game time is slowed or stopped. The floor
        // avoids dividing by a transition time of 0, which then finishes after one ordinary frame.
        t += Time::unscaledDeltaTime / std::max(transitionTime, 1e-6f);
    }
    // The loop rarely ends on exactly 1: steps of 0.3 run 0, 0.3, 0.6, 0.9 and leave at 1.2.
    // Setting the pose here makes the camera land on the target precisely.
    cam->transform().SetPositionAndRotation(target->transform().position(),
                                            target->transform().rotation());
    isChanging = gliding_ = false;
}

}  // namespace ww
