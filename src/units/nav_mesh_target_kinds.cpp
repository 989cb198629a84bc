/*
 * Connects each kind of target to the component that holds its life and to the events that change
 * its state. Each Start sets the type before any listing, because the list counts scarecrows by
 * type. Placing a ground troop refreshes reachability for walls and scarecrows and puts stones in
 * the list; losing a stone has the road recomputed and the walls tested again.
 */
#include "units/nav_mesh_target_kinds.h"

#include "battle/game_controller.h"
#include "battle/wall_collider.h"
#include "common/tags.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_targets_controller.h"

namespace ww {

// ---- the village

bool TargetVillage::IsValid() {
    // Reads the stored road and searches no path, so the answer changes only when the checker
    // finishes a computation.
    return NavMeshPathChecker::freeWayToVillage();
}

void TargetVillage::Start() {
    tipo = VILLAGE;
    NavMeshTargetsController::village = this;
}

void TargetVillage::OnDestroy() {
    // Clears the shared reference only if it is still this village, so a village that has replaced
    // it stays published.
    if (NavMeshTargetsController::village == this) NavMeshTargetsController::village.reset();
}

// ---- wall sections

bool WallTarget::IsValid() {
    WallCollider* w = wall.get();
    // Here canReach is the stored answer for the spawn side, not for the enemy that asks.
    return canReach && w && w->life > 0;
}

bool WallTarget::ReciveDamage(float amount) {
    WallCollider* w = wall.get();
    return w && w->ReciveDamage(amount);
}

bool WallTarget::CanAttack() {
    WallCollider* w = wall.get();
    return w && w->life > 0;
}

bool WallTarget::IsLowLife() {
    WallCollider* w = wall.get();
    // The limit itself is low: 30 of 100 gives true, 31 gives false. The test on maxLife comes
    // first to keep the division from zero.
    return w && w->maxLife > 0 && w->life / w->maxLife <= kLowLifeFraction;
}

void WallTarget::Start() {
    tipo = WALL;
    gameObject()->SetTag(tags::kWall);
    if (!wall) wall = GetComponent<WallCollider>();
    AddToList();
    // A placed troop or a broken stone changes what the spawn side can reach.
    Ref<WallTarget> self = this;
    // The reference and the active check make an event that comes after the wall is gone or
    // switched off do nothing.
    auto refresh = [self] {
        if (WallTarget* t = self.get(); t && t->isActiveAndEnabled()) t->CheckCanReach();
    };
    placeGroundTroop_ = Subscription<>(GameController::onPlaceGroundTroop, refresh);
    stoneDestroyed_ = Subscription<>(NavMeshTargetsController::onStoneDestroyed, refresh);
    CheckCanReach();
}

void WallTarget::OnDestroy() {
    placeGroundTroop_.Reset();
    stoneDestroyed_.Reset();
    RemoveFromList();
}

// ---- stones

bool StoneObstaculeTarget::ReciveDamage(float amount) {
    // Only one blow reports the break. With life 20, a blow of 15 leaves 5 and returns false, a
    // blow of 10 returns true, and a further one in the same frame stops here.
    if (life <= 0) return false;  // already broken, going at the end of the frame
    life -= amount;
    if (life > 0) return false;
    Destroy(gameObject());
    return true;
}

void StoneObstaculeTarget::AddToList_Stone() {
    // The event comes again for later placements; the flag keeps the stone to a single entry.
    if (added) return;
    added = true;
    AddToList();
}

void StoneObstaculeTarget::Start() {
    added = false;
    tipo = STONE;
    Ref<StoneObstaculeTarget> self = this;
    placeGroundTroop_ = Subscription<>(GameController::onPlaceGroundTroop, [self] {
        if (StoneObstaculeTarget* t = self.get()) t->AddToList_Stone();
    });
}

void StoneObstaculeTarget::OnDestroy() {
    placeGroundTroop_.Reset();
    if (NavMeshPathChecker* checker = NavMeshPathChecker::instance;
        checker && checker->isActiveAndEnabled())
        checker->CheckPath();
    // A stone destroyed before it was placed passes here too; RemoveFromList then finds no entry
    // of its own.
    NavMeshTargetsController::OnStoneDestroyed_event();
    RemoveFromList();
}

// ---- scarecrows

ScarecrowBody* ScarecrowTarget::body() const {
    // A cast across to the interface: null when the reference is empty or its component is no
    // ScarecrowBody.
    return dynamic_cast<ScarecrowBody*>(scarecrow.get());
}

bool ScarecrowTarget::PointInInsideArea(Vec3 p) const {
    ScarecrowBody* b = body();
    return b && b->PointInInsideArea(p);
}

bool ScarecrowTarget::IsValid() {
    Collider* collider = GetComponent<Collider>();
    ScarecrowBody* b = body();
    return collider && collider->enabled() && b && b->ScarecrowLife() >= 0;
}

bool ScarecrowTarget::ReciveDamage(float amount) {
    ScarecrowBody* b = body();
    return b && b->ReciveDamage(amount);
}

bool ScarecrowTarget::IsLowLife() {
    ScarecrowBody* b = body();
    float maxLife = float(RemoteConfigDownloader::ScarecrowMaxLife);
    return b && maxLife > 0 && b->ScarecrowLife() / maxLife <= kLowLifeFraction;
}

void ScarecrowTarget::Start() {
    tipo = SCARECROW;
    // ScarecrowBody is not a Component, so the found body is cast back to be held as a reference.
    if (!scarecrow)
        if (ScarecrowBody* b = gameObject()->GetComponent<ScarecrowBody>())
            scarecrow = dynamic_cast<Component*>(b);
    AddToList();
    Ref<ScarecrowTarget> self = this;
    placeGroundTroop_ = Subscription<>(GameController::onPlaceGroundTroop, [self] {
        if (ScarecrowTarget* t = self.get(); t && t->isActiveAndEnabled()) t->CheckCanReach();
    });
    CheckCanReach();
}

void ScarecrowTarget::OnDisable() {
    RemoveFromList();
}

void ScarecrowTarget::OnDestroy() {
    placeGroundTroop_.Reset();
    RemoveFromList();
}

// ---- enemies

bool EnemyTarget::IsValid() {
    Enemy* e = enemy.get();
    // An enemy not yet on the battlefield is valid without a life test; once there it must be
    // alive.
    return e && (!e->isOnBattleField || e->isAlive());
}

bool EnemyTarget::ReciveDamage(float amount) {
    Enemy* e = enemy.get();
    return e && e->ReciveDamage(amount);
}

void EnemyTarget::Start() {
    tipo = ENEMY;
    if (!enemy) enemy = GetComponent<Enemy>();
    AddToList();
    CheckCanReach();
}

void EnemyTarget::OnDisable() {
    RemoveFromList();
}

}  // namespace ww
