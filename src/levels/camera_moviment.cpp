/*
 * Turns input into view changes, with the battle's state deciding which kind applies: zoom while
 * playing, rotation while building. Update works out the movement against the cursor position of
 * the previous frame, and LateUpdate then records the new one, so that order must stay. Rotation
 * is raised as an event and zoom is written straight to the lens. Separately, the build mode
 * events hang the camera under the map centre or release it.
 */
#include "levels/camera_moviment.h"

#include <algorithm>

#include "battle/game_controller.h"
#include "building/buy_ui_choose_archer.h"
#include "building/get_point_cick.h"
#include "levels/camera_positions.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ww {
namespace {

// The zero vector stands for "no drag", so GetHorizontalFingerMovement returns 0 on it instead of
// measuring a jump from the screen corner.
const Vec3 kNoCursor{0, 0, 0};

// Distances in inches make a drag feel the same on screens of different density: 192 pixels at 192
// dpi are 1 inch. The floor of 1 prevents a division by zero when the density is reported as 0.
float Inches(float pixels) {
    return pixels / std::max(Screen::dpi, 1.0f);
}

float PinchInches(const Touch& a, const Touch& b) {
    return Inches(glm::distance(a.position, b.position));
}

bool Lifted(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// The release frame still counts, so the last bit of movement before letting go is not lost.
bool MouseDragging() {
    return Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
}

}  // namespace

// ---- lifecycle

void CameraMoviment::Awake() {
    instance = this;
}

void CameraMoviment::Start() {
    if (Camera* lens = Lens()) ownFov_ = lens->fieldOfView;
    enterToken_ = GameController::onGoToBuildMode.Subscribe([this] { SetCameraParent(); });
    exitToken_ = GameController::onExitBuildMode.Subscribe([this] { UnsetCameraParent(); });
    // Back from a tower's menu the build mode goes on, so the camera goes
    // back under the map.
    returnToken_ = Buy_UI_ChooseArcher::onReturnBuildMode.Subscribe([this] { SetCameraParent(); });
}

void CameraMoviment::OnDestroy() {
    // The subscribed callbacks capture this component, so they must be removed before it goes.
    GameController::onGoToBuildMode.Unsubscribe(enterToken_);
    GameController::onExitBuildMode.Unsubscribe(exitToken_);
    Buy_UI_ChooseArcher::onReturnBuildMode.Unsubscribe(returnToken_);
    // Cleared only if it still points here, so a newer handler that has taken over stays
    // registered.
    if (instance == this) instance = nullptr;
}

GameObject* CameraMoviment::Cam() const {
    if (CameraPositions* keeper = CameraPositions::instance; keeper && keeper->_cam)
        return keeper->_cam.get();
    Camera* main = Camera::main();
    return main ? main->gameObject() : nullptr;
}

Camera* CameraMoviment::Lens() const {
    if (CameraPositions* keeper = CameraPositions::instance) return keeper->camera();
    return Camera::main();
}

float CameraMoviment::UpperFov() const {
    return CameraPositions::instance ? CameraPositions::instance->originalFov : ownFov_;
}

// ---- hanging the camera

void CameraMoviment::SetCameraParent() {
    SetCamerParent(mapCenter.get());
}

void CameraMoviment::UnsetCameraParent() {
    SetCamerParent(nullptr);
}

void CameraMoviment::SetCamerParent(GameObject* parent) {
    if (GameObject* cam = Cam())
        cam->transform().SetParent(parent ? &parent->transform() : nullptr, true);
}

// ---- every frame

void CameraMoviment::Update() {
    GameController* battle = GameController::instance;
    if (!battle) return;
    if (battle->state == GameController::PLAYING) Zoom();
    if (battle->state == GameController::BUILDING &&
        battle->substate != GameController::BUILDING_CHOOSING_GROUND_TROOP)
        Rotate();
}

void CameraMoviment::LateUpdate() {
    RecordCursor();
}

float CameraMoviment::GetHorizontalFingerMovement() {
    if (lastCursorPos == kNoCursor) return 0;
    if (Input::touchCount == 1)
        return Inches(Input::GetTouch(0).position.x - lastCursorPos.x) * kTouchDragFactor;
    // The press frame is left out because the recorded position may still belong to an earlier
    // drag.
    if ((Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) || Input::GetMouseButtonUp(0))
        return Inches(Input::mousePosition.x - lastCursorPos.x);
    return 0;
}

void CameraMoviment::Rotate() {
    const float dt = Time::unscaledDeltaTime;
    if (float axis = Input::GetAxisRaw("Horizontal"); axis != 0) {
        // Keys win over a drag: the frame ends here with the drag speed neither damped nor
        // applied. At 100 degrees per second and a 0.02 second frame, a full right press asks for
        // -2 degrees.
        onRotate.Raise(Vec3{0, -axis * rotateSpeedKeyboard * dt, 0}, Space::World);
        return;
    }
    speed += speed * dt * -kDampingPerSecond;
    // A drag overwrites the speed, so the damping above shows only after release. With no finger
    // and no mouse button down the recorded position is dropped, and the next drag starts afresh.
    if (Input::touchCount == 1 || MouseDragging())
        speed = rotateSpeedTouch * dt * GetHorizontalFingerMovement() * 2;
    else if (Input::touchCount == 0)
        lastCursorPos = kNoCursor;
    if (speed != 0) onRotate.Raise(Vec3{0, speed, 0}, Space::World);
}

void CameraMoviment::Zoom() {
    Camera* lens = Lens();
    if (!lens) return;
    // std::clamp needs its bounds in order, so the upper one is never allowed below minFov.
    const float upper = std::max(UpperFov(), minFov);
    if (Input::touchCount == 2) Pinch(*lens, upper);
    if (Input::mousePresent) Wheel(*lens, upper);
}

void CameraMoviment::Pinch(Camera& lens, float upper) {
    const Touch first = Input::GetTouch(0);
    const Touch second = Input::GetTouch(1);
    const float distance = PinchInches(first, second);
    // The second finger's first frame only sets the base distance; comparing it with the previous
    // pinch would make the zoom jump.
    if (second.phase == TouchPhase::Began) {
        fingerDistance = distance;
        return;
    }
    // Spreading the fingers narrows the view: from 1 to 1.25 inches at speed 16 takes off 4
    // degrees, so 60 becomes 56.
    lens.fieldOfView =
        std::clamp(lens.fieldOfView - zoomSpeedTouch * (distance - fingerDistance), minFov, upper);
    fingerDistance = distance;
    // The finger left on the screen must not count as a new drag of the view.
    if (Lifted(first)) GetPointCick::startMousePos = Vec3(second.position, 0);
    if (Lifted(second)) GetPointCick::startMousePos = Vec3(first.position, 0);
}

void CameraMoviment::Wheel(Camera& lens, float upper) {
    const float dt = Time::deltaTime;
    const float wheel = Input::mouseScrollDelta.y;
    // Without wheel input the zoom speed fades by division, which cannot change its sign: a 0.02
    // second frame divides it by 1.06. Wheel input adds to the speed instead, so repeated notches
    // build up.
    if (wheel == 0)
        currentZoomSpeed /= dt * 3 + 1;
    else
        currentZoomSpeed -= zoomSpeedMouse * wheel * dt;
    currentZoomSpeed = std::clamp(currentZoomSpeed, -1.0f, 1.0f);
    lens.fieldOfView = std::clamp(lens.fieldOfView + currentZoomSpeed, minFov, upper);
}

void CameraMoviment::RecordCursor() {
    if (Input::touchCount == 0) {
        if (Input::GetMouseButtonDown(0)) arrastouTime = float(Time::realtimeSinceStartup);
        if (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0))
            lastCursorPos = Vec3(Input::mousePosition, 0);
        return;
    }
    // With several fingers down the position is forgotten, so going back to one finger does not
    // measure from where an earlier finger was.
    if (Input::touchCount != 1) {
        lastCursorPos = kNoCursor;
        return;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) arrastouTime = float(Time::realtimeSinceStartup);
    // A resting finger needs no update, since its recorded position is still right.
    if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved)
        lastCursorPos = Vec3(touch.position, 0);
}

}  // namespace ww
