/*
 * Keeps the shared target list and its scarecrow count in step, and refreshes reachability after a
 * delay. The base answers to attack questions log an error and return false, so a kind without its
 * own version shows up in the log.
 */
#include "units/nav_mesh_target.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_targets_controller.h"

namespace ww {

Vec3 NavMeshTarget::position() const {
    return transform().position();
}

bool NavMeshTarget::CanAttack() {
    Log::Error("method not implemted | name: " + name());
    return false;
}

bool NavMeshTarget::IsLowLife() {
    Log::Error("method not implemted | name: " + name());
    return false;
}

bool NavMeshTarget::ReciveDamage(float /*amount*/) {
    Log::Error("method not implemted  Z name: " + name());
    return false;
}

void NavMeshTarget::AddToList() {
    NavMeshTargetsController::targets.push_back(this);
    if (tipo == SCARECROW) ++NavMeshTargetsController::scarecrowsListed;
}

// May be called twice, as on disable and again on destroy: the second call finds no entry of its
// own and subtracts 0.
void NavMeshTarget::RemoveFromList() {
    auto& targets = NavMeshTargetsController::targets;
    // Entries of targets destroyed without leaving go too (a scarecrow's
    // among them stays counted: the count may be high, never low).
    int mine = 0;
    std::erase_if(targets, [this, &mine](const Ref<NavMeshTarget>& t) {
        if (t.get() == this) ++mine;
        return !t || t.get() == this;
    });
    if (tipo == SCARECROW) NavMeshTargetsController::scarecrowsListed -= mine;
}

void NavMeshTarget::Start() {
    Log::Error("Esse script nao deve estar em nenhum obj, somente as classes que derivam dele");
}

void NavMeshTarget::CheckCanReach() {
    // The wait is chosen at the time of the call: asked at 1.5 seconds, the test runs after 3.5
    // seconds plus three frames; asked at 2 or later, after three frames.
    StartCoroutine(CheckCanReachRoutine(this, Time::timeSinceLevelLoad < kSettleSeconds));
}

Routine NavMeshTarget::CheckCanReachRoutine(Ref<NavMeshTarget> self, bool waitForSettle) {
    if (waitForSettle) co_await WaitForSeconds(kSettleSeconds);
    for (int i = 0; i < kFramesBeforeReachTest; ++i) co_await NextFrame();
    // The target may have been destroyed during the waits, so the reference is resolved only now.
    if (NavMeshTarget* target = self.get())
        target->canReach = NavMeshPathChecker::CanReachDestination(target->position());
}

}  // namespace ww
