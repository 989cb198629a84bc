#include "units/nav_mesh_path_checker.h"

#include "battle/game_controller.h"
#include "battle/wall_collider.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace ww {

bool NavMeshPathChecker::CanReachDestination(Vec3 startPos, Vec3 finalPos) {
    NavMeshHit start, goal;
    if (!NavMesh::SamplePosition(startPos, start, kSearchDistance, NavMesh::AllAreas)) return false;
    if (!NavMesh::SamplePosition(finalPos, goal, kSearchDistance, NavMesh::AllAreas)) return false;
    // Enemies ask this many times a second; one path's corner list, kept
    // between calls, spares the heap (it holds nothing from one call to the next).
    static NavMeshPath path;
    NavMesh::CalculatePath(start.position, goal.position, NavMesh::AllAreas, path);
    // A goal on the mesh is reachable enough when the path ends near it.
    return path.status == NavMeshPathStatus::PathComplete ||
           glm::distance(finalPos, goal.position) < kOnMeshTolerance;
}

bool NavMeshPathChecker::CanReachDestination(Vec3 finalPos) {
    if (!instance || !instance->startPos) return false;
    return CanReachDestination(instance->startPos->transform().position(), finalPos);
}

void NavMeshPathChecker::Awake() {
    instance = this;
}

void NavMeshPathChecker::Start() {
    StartCoroutine(StartChecking());
}

void NavMeshPathChecker::OnDestroy() {
    wallDestroyed_.Reset();
    if (instance == this) instance = nullptr;
}

Routine NavMeshPathChecker::StartChecking() {
    pathToVillage = NavMeshPath{};  // closed until the first computation
    if (startPos) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(startPos->transform().position(), hit, 10, NavMesh::AllAreas))
            transform().SetPosition(hit.position);
    }
    wallDestroyed_ = Subscription<>(WallCollider::onWallDestroyed, [this] { CheckPath(); });
    co_await NextFrame();
    CheckPath();
}

void NavMeshPathChecker::CheckPath() {
    Log::Debug("AAA chamou check path ");
    StartCoroutine(RecalculateRoad());
}

Routine NavMeshPathChecker::RecalculateRoad() {
    co_await NextFrame();
    co_await NextFrame();
    GameController* controller = GameController::instance;
    if (!startPos || !controller || !controller->finalDestination) co_return;
    NavMeshPath road;
    NavMesh::CalculatePath(startPos->transform().position(),
                           controller->finalDestination->position(), NavMesh::AllAreas, road);
    pathToVillage = road;
}

}  // namespace ww
