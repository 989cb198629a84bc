#pragma once
// The pointer on the battlefield, one per battle scene:
// - while the battle plays, dragging with one finger (or the mouse) turns
//   the view: `camMoveSpeed` degrees per pixel about the camera's own right
//   and up axes, with the roll taken out again;
// - while the player places a ground troop, `mousePosOnPlane` follows the
//   point of the ground plane (y = 0) under the pointer, one centimetre above
//   the finger so that the troop stays in sight (`dpiOffeset`);
// - HittedOnPlaneOrEnemy tells whether the pointer is over ground or an enemy.
// Pointer positions are screen pixels, bottom-left origin (platform/input).
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class Camera;

class GetPointCick : public Component {
public:
    static constexpr float kCentimetresPerInch = 0.393701f;  // inches in a centimetre
    static constexpr float kRayLength = 100;                 // how far the ground ray looks

    static inline GetPointCick* instance = nullptr;
    static inline Vec3 mousePosOnPlane{-1, -1, -1};  // (-1, -1, -1): not over the plane
    static inline Vec3 startMousePos{0, 0, 0};       // the drag's previous pointer position
    static inline Vec3 dpiOffeset{0, 0, 0};          // one centimetre up the screen, in pixels

    float camMoveSpeed = 3;  // degrees of view per pixel of drag
    Ref<GameObject> cam;     // scene data: the view turned by dragging; the main camera if unset

    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // The ground plane's point under the pointer (with the offset), or (-1, -1, -1).
    static Vec3 GetMouseOnPlane();
    // Whether the main camera's ray through the pointer (+ the offset when
    // asked) meets, within kRayLength, something on the ground or path layers
    // that is tagged "Ground" or "Enemy". False while the pointer is over the UI.
    static bool HittedOnPlaneOrEnemy(bool useOffeset);

private:
    static void RefreshOffset();
    void TurnViewByDrag();
};

}  // namespace ww
