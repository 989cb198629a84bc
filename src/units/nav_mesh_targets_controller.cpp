/*
 * Answers enemies' questions by walking one static list that targets enter and leave themselves,
 * skipping references that have gone empty. The wall and general searches shuffle the list first,
 * so the first match is a random choice. Scarecrow and stone searches take the order the last
 * shuffle left.
 */
#include "units/nav_mesh_targets_controller.h"

#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target.h"
#include "units/nav_mesh_target_kinds.h"

namespace ww {

void NavMeshTargetsController::Awake() {
    // The list is static and outlives a battle, so it must be emptied before the new targets add
    // themselves in their Start.
    targets.clear();  // each battle starts its own list
    scarecrowsListed = 0;
    instance = this;
}

void NavMeshTargetsController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

ScarecrowTarget* NavMeshTargetsController::IsInsideScarecrowArea(Vec3 post) {
    if (scarecrowsListed <= 0) return nullptr;
    for (const Ref<NavMeshTarget>& ref : targets) {
        NavMeshTarget* target = ref.get();
        if (!target || target->tipo != NavMeshTarget::SCARECROW) continue;
        auto* scarecrow = dynamic_cast<ScarecrowTarget*>(target);
        if (scarecrow && scarecrow->PointInInsideArea(post)) return scarecrow;
    }
    return nullptr;
}

NavMeshTarget* NavMeshTargetsController::FindReachableTargetWall(Vec3 startPos) {
    ShuffleTargetsList();
    for (const Ref<NavMeshTarget>& ref : targets) {
        NavMeshTarget* target = ref.get();
        // The validity test comes before the path search, so a fallen wall costs no search.
        if (!target || target->tipo != NavMeshTarget::WALL || !target->IsValid()) continue;
        if (NavMeshPathChecker::CanReachDestination(startPos, target->position())) return target;
    }
    return nullptr;
}

NavMeshTarget* NavMeshTargetsController::FindReachableTargetStone(Vec3 /*startPos*/) {
    for (const Ref<NavMeshTarget>& ref : targets) {
        NavMeshTarget* target = ref.get();
        if (target && target->tipo == NavMeshTarget::STONE) return target;
    }
    return nullptr;
}

NavMeshTarget* NavMeshTargetsController::FindRandomReachableTarget(Vec3 mainAgentPos) {
    ShuffleTargetsList();
    for (const Ref<NavMeshTarget>& ref : targets) {
        NavMeshTarget* target = ref.get();
        // Each kind applies its own validity rule here, and a path from the asking agent is still
        // required.
        if (!target || target->tipo == NavMeshTarget::STONE || !target->IsValid()) continue;
        if (NavMeshPathChecker::CanReachDestination(mainAgentPos, target->position()))
            return target;
    }
    // The village is not in the list, so it is tried separately. IsValid is not asked: an agent
    // already past the walls may reach it while the road from the spawn side is closed.
    TargetVillage* v = village.get();
    if (v && NavMeshPathChecker::CanReachDestination(mainAgentPos, v->position())) return v;
    return nullptr;
}

void NavMeshTargetsController::ShuffleTargetsList() {
    IListExtensions::Shuffle(targets);
}

void NavMeshTargetsController::OnStoneDestroyed_event() {
    if (onStoneDestroyed.HasSubscribers()) onStoneDestroyed.Raise();
}

}  // namespace ww
