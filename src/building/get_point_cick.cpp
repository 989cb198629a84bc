/*
 * Turns pointer drags into view rotation while the battle plays, and the pointer into a ground
 * point while a troop is placed. Update refreshes the pixel offset first, since the plane lookup
 * adds it to the pointer, then chooses the job by the battle's state. The plane lookup is plain
 * arithmetic and needs no collider; the placement test casts a physics ray and judges what it
 * meets.
 */
#include "building/get_point_cick.h"

#include <algorithm>
#include <cmath>

#include "battle/game_controller.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace ww {
namespace {

// A point on the plane has y = 0, so y = -1 cannot be mistaken for a hit.
const Vec3 kNotOnPlane{-1, -1, -1};

// The ground plane through the origin, facing up.
bool HitGroundPlane(const Ray& ray, Vec3& point) {
    // A ray nearly parallel to the plane would divide by almost zero, and a negative distance
    // means the plane lies behind the ray. From y = 10 with direction y = -0.5 the distance is 20.
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0) return false;
    point = ray.GetPoint(distance);
    return true;
}

// Local pitch and yaw kept, roll dropped: the view never tilts sideways.
Quat WithoutRoll(const Quat& rotation) {
    Vec3 forward = rotation * kForward;
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    // Rounding can push the sine just past 1, where asin gives NaN, hence the clamp. The minus
    // makes looking down a positive pitch.
    float pitch = glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
    return AngleAxis(yaw, kUp) * AngleAxis(pitch, kRight);
}

}  // namespace

// One centimetre up the screen, from the screen's density now: it changes
// when the window moves to another display.
void GetPointCick::RefreshOffset() {
    dpiOffeset = {0, Screen::dpi * kCentimetresPerInch, 0};
}

void GetPointCick::Start() {
    RefreshOffset();
}

void GetPointCick::Update() {
    RefreshOffset();
    GameController* battle = GameController::instance;
    if (!battle) return;
    if (battle->state == GameController::PLAYING) {
        TurnViewByDrag();
    } else if (battle->state == GameController::BUILDING &&
               battle->substate != GameController::BUILDING_CHOOSING_ARCHER) {
        mousePosOnPlane = GetMouseOnPlane();
    }
}

void GetPointCick::TurnViewByDrag() {
    if ((Input::touchSupported && Input::touchCount != 1) || Input::PrimaryPointerOverUI()) return;
    Vec3 pointer{Input::PrimaryPointerPosition(), 0};
    if (Input::PrimaryPointerPressed()) startMousePos = pointer;
    if (!Input::PrimaryPointerHeld()) return;
    Transform* view = cam ? &cam->transform() : nullptr;
    if (!view) {
        Camera* main = Camera::main();
        view = main ? &main->transform() : nullptr;
    }
    if (!view) return;
    Vec3 d = pointer - startMousePos;
    Quat turned = view->localRotation * AngleAxis(d.y * camMoveSpeed, kRight) *
                  AngleAxis(d.x * camMoveSpeed, kUp);
    view->localRotation = WithoutRoll(turned);
    // Each frame turns the view by its own movement only; keeping the old start would apply the
    // whole drag again every frame.
    startMousePos = pointer;
}

Vec3 GetPointCick::GetMouseOnPlane() {
    Camera* camera = Camera::main();
    Vec3 point;
    if (!camera) return kNotOnPlane;
    Vec2 at = Input::PrimaryPointerPosition() + Vec2{dpiOffeset.x, dpiOffeset.y};
    return HitGroundPlane(camera->ScreenPointToRay(at), point) ? point : kNotOnPlane;
}

bool GetPointCick::HittedOnPlaneOrEnemy(bool useOffeset) {
    if (Input::PrimaryPointerOverUI()) return false;
    Camera* camera = Camera::main();
    if (!camera) return false;
    Vec2 at = Input::PrimaryPointerPosition();
    if (useOffeset) at += Vec2{dpiOffeset.x, dpiOffeset.y};
    Ray ray = camera->ScreenPointToRay(at);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, layers::kPlacementSurfaces) ||
        !hit.gameObject())
        return false;
    // Being on a layer of the mask is not enough: the object met must also carry one of the two
    // tags.
    return hit.gameObject()->CompareTag(tags::kGround) ||
           hit.gameObject()->CompareTag(tags::kEnemy);
}

}  // namespace ww
