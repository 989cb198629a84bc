#pragma once
// The battle camera's input handler: turns horizontal drags (mouse or one
// finger) and the horizontal keys into rotation of the camera about the map
// while the player builds, and the mouse wheel and two-finger pinches into
// zoom while the battle plays. It moves nothing itself: rotation is asked of
// the pivots (CameraRotationPivot) through `onRotate`, zoom writes the field
// of view of the position keeper's camera.
//
// Limits: the zoom keeps the field of view within `minFov` and the keeper's
// `originalFov` (the view at start). Rotation is not offered while a ground
// troop is being positioned, when the drag places the troop instead.
//
// The handler also hangs the camera: under `mapCenter` while the battle is in
// build mode (and again when a tower's menu gives the build mode back), under
// a tower's pivot while that tower's menu is open (SetCamerParent), under
// nothing otherwise.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class Camera;

// The space a rotation is given in.
enum class Space { World, Self };

class CameraMoviment : public Component {
public:
    static constexpr float kDampingPerSecond = 10;  // how fast a released drag dies away
    static constexpr float kTouchDragFactor = 3;    // one finger turns three times a mouse

    float zoomSpeedTouch = 16;   // field-of-view degrees per inch of pinch
    float zoomSpeedMouse = 1;    // wheel zoom acceleration
    float currentZoomSpeed = 0;  // wheel zoom velocity, -1..1
    float fingerDistance = 0;    // last pinch distance, inches
    float minFov = 15;
    float rotateSpeedTouch = 300;
    float rotateSpeedKeyboard = 100;  // degrees per second
    Ref<GameObject> mapCenter;        // scene data: the pivot while building
    float speed = 0;                  // current drag rotation per frame, degrees
    float arrastouTime = 0;           // real time at which the current drag began

    // The last cursor or finger position; zero while no drag is in progress.
    static inline Vec3 lastCursorPos{0, 0, 0};
    // Asks the pivots to rotate by (degrees about x, y, z) in a space.
    static inline Event<Vec3, Space> onRotate;
    static inline CameraMoviment* instance = nullptr;

    // Hang the camera under `mapCenter`, or under nothing.
    void SetCameraParent();
    void UnsetCameraParent();
    // Hangs the camera under `parent` (a tower's pivot).
    void SetCamerParent(GameObject* parent);
    // This frame's horizontal drag, in inches (a finger counts three times).
    static float GetHorizontalFingerMovement();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Rotate();
    void Zoom();
    void Pinch(Camera& lens, float upper);
    void Wheel(Camera& lens, float upper);
    void RecordCursor();
    GameObject* Cam() const;
    Camera* Lens() const;
    float UpperFov() const;

    EventToken enterToken_ = 0;
    EventToken exitToken_ = 0;
    EventToken returnToken_ = 0;
    float ownFov_ = 60;  // the upper bound when the scene has no position keeper
};

}  // namespace ww
