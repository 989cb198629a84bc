/*
 * Keeps one carving obstacle in the navigation system in step with the component's transform and
 * fields. OnEnable adds it, SyncCarving adds, moves or removes it as things change, and carved_
 * holds the footprint last handed over.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/navigation/navigation_system.h"

namespace ww {

namespace {
bool Differs(const NavObstacleShape& a, const NavObstacleShape& b, float moveThreshold) {
    if (a.kind != b.kind) return true;
    if (glm::distance(a.center, b.center) > moveThreshold) return true;
    // The remainder folds the difference into half a turn either way: yaws of 3.1 and -3.1 are 6.2
    // apart but count as 0.08. The limit is about one degree.
    if (std::fabs(std::remainder(a.yawRadians - b.yawRadians, 6.2831853f)) > 0.0175f) return true;
    if (glm::any(glm::greaterThan(glm::abs(a.halfExtents - b.halfExtents), Vec3(1e-3f))))
        return true;
    return std::fabs(a.radius - b.radius) > 1e-3f || std::fabs(a.height - b.height) > 1e-3f;
}
}  // namespace

NavObstacleShape NavMeshObstacle::WorldShape() const {
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 middle = t.TransformPoint(center);
    if (shape == Shape::Cylinder) {
        float h = height * scale.y;
        // A cylinder is placed by its base: a middle at y 5 with height 2 gives a base at 4.
        return NavObstacleShape::Cylinder(middle - Vec3{0, h * 0.5f, 0},
                                          radius * std::max(scale.x, scale.z), h);
    }
    const Vec3 localX = t.rotation() * kRight;
    // A turn by yaw about +y takes local x to (cos, 0, -sin), hence the minus sign.
    const float yaw = std::atan2(-localX.z, localX.x);
    return NavObstacleShape::Box(middle, glm::abs(size) * scale * 0.5f, yaw);
}

bool NavMeshObstacle::isCarved() const {
    NavigationSystem* system = NavigationSystem::Find();
    return system && handle_ && system->IsObstacleCarved(handle_);
}

void NavMeshObstacle::OnEnable() {
    NavigationSystem& system = NavigationSystem::Get();
    system.RegisterObstacle(this);
    if (carving && !handle_) {
        carved_ = WorldShape();
        handle_ = system.AddObstacle(carved_);
    }
}

void NavMeshObstacle::OnDisable() {
    NavigationSystem* system = NavigationSystem::Find();
    if (!system) return;
    if (handle_) system->RemoveObstacle(handle_);
    handle_ = {};
    system->UnregisterObstacle(this);
}

void NavMeshObstacle::SyncCarving(NavigationSystem& system) {
    if (!carving || !isActiveAndEnabled()) {
        if (handle_) system.RemoveObstacle(handle_);
        handle_ = {};
        return;
    }
    NavObstacleShape now = WorldShape();
    if (!handle_) {
        handle_ = system.AddObstacle(now);
        carved_ = now;
    } else if (Differs(now, carved_, carvingMoveThreshold)) {
        system.MoveObstacle(handle_, now);
        // Stored only when handed over, so slow drift adds up: steps of 0.04 pass a threshold of
        // 0.1 at the third.
        carved_ = now;
    }
}

}  // namespace ww
