#include "defenders/stationary_troop.h"

#include <algorithm>
#include <cmath>

#include "battle/game_controller.h"
#include "building/buy_location.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/audio/audio.h"
#include "platform/engine/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "units/enemy.h"

namespace ww {

namespace {

// Projectiles aim half a unit above the point they fall to.
constexpr float kHeightGapMargin = 0.5f;
// A target closer than this to the end of its path is aimed at where it is.
constexpr float kLeadMinRemainingDistance = 2;

bool IsFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

NavMeshAgent* AgentOf(const Enemy& unit) {
    return unit.agent.get();
}

bool OnNavMesh(const Enemy& unit) {
    NavMeshAgent* a = AgentOf(unit);
    return a && a->isOnNavMesh();
}

// The build location's tower: troops standing on it see through it.
const Collider* TowerColliderOf(const BuyLocation* location) {
    return location ? location->towerCollider.get() : nullptr;
}

}  // namespace

// ---- levels

const TroopLevel* StationaryTroop::CurrentLevel() const {
    if (troopLevels.empty()) return nullptr;
    int index = level < 0 ? 0 : level;
    if (index >= int(troopLevels.size())) index = int(troopLevels.size()) - 1;
    return &troopLevels[index];
}

const TroopLevel* StationaryTroop::NextLevel() const {
    return hasFutureUpgrades() ? &troopLevels[level + 1] : nullptr;
}

float StationaryTroop::fireRate() const {
    return GetCurrentCooldown();
}

float StationaryTroop::shotDamage() const {
    return GetCurrentDamage();
}

float StationaryTroop::radious() const {
    const TroopLevel* l = CurrentLevel();
    return l ? l->GetDamageRadious() : 0;
}

float StationaryTroop::maxDistance() const {
    const TroopLevel* l = CurrentLevel();
    return l ? l->maxDistance : 0;
}

float StationaryTroop::GetCurrentDamage() const {
    const TroopLevel* l = CurrentLevel();
    return l ? l->GetDamage() : 0;
}

float StationaryTroop::GetCurrentCooldown() const {
    const TroopLevel* l = CurrentLevel();
    return l ? baseReoladTime / l->GetTimerSpeed() : 0;
}

float StationaryTroop::GetNextUpgradeDamage() const {
    const TroopLevel* next = NextLevel();
    return next ? next->GetDamage() : -1;
}

float StationaryTroop::GetNextCooldownTime() const {
    const TroopLevel* next = NextLevel();
    return next ? baseReoladTime / next->GetTimerSpeed() : -1;
}

Price StationaryTroop::GetPrice() const {
    const TroopLevel* l = CurrentLevel();
    return l ? l->price : Price{};
}

float StationaryTroop::GetCurrentPrice() const {
    return float(GetPrice().cost);
}

GameCurrency::CURRENCY StationaryTroop::GetPriceType() const {
    return GetPrice().currency;
}

Price StationaryTroop::GetNextUpgradePrice() const {
    const TroopLevel* next = NextLevel();
    return next ? next->price : Price{};
}

Price StationaryTroop::GetFirstPrice() const {
    return troopLevels.empty() ? Price{} : troopLevels.front().price;
}

GameCurrency::CURRENCY StationaryTroop::GetFirstType() const {
    return GetFirstPrice().currency;
}

// ---- life cycle and purchase

void StationaryTroop::StartTroop() {
    timeCounter = 0;
    SetTimerSize(0, 0);
    _col = GetComponent<Collider>();
    level = -1;
    // A preview shows none of the parts that any level adds.
    for (const TroopLevel& l : troopLevels) {
        for (const Ref<GameObject>& part : l.toActive)
            if (part) part->SetActive(false);
        for (const Ref<GameObject>& part : l.toDesactive)
            if (part) part->SetActive(true);
    }
}

void StationaryTroop::BuyAndUnlock() {
    level = 0;
    if (troopLevels.empty()) return;
    for (const Ref<GameObject>& part : troopLevels[0].toActive)
        if (part) part->SetActive(false);
}

void StationaryTroop::BuyUpgrade() {
    // The last level has nothing to move up to.
    if (!hasFutureUpgrades()) return;
    level += 1;
    troopLevels[level].RunUpgrade(*this);
    GameController* controller = GameController::instance;
    if (controller && controller->UpgradeSound) controller->UpgradeSound->Play();
}

// ---- the reload timer

bool StationaryTroop::CanUpdate() const {
    return level >= 0 && GameController::CanUpdate();
}

void StationaryTroop::CountTime() {
    if (!(timeCounter > 0)) return;
    const TroopLevel* l = CurrentLevel();
    float speed = l ? l->GetTimerSpeed() : 1;
    timeCounter -= Time::deltaTime * speed;
    // The bar's width is the reload seconds left.
    SetTimerSize(timeCounter / speed, 1);
    if (timeCounter <= 0) SetTimerSize(0, 0);
}

void StationaryTroop::SetTimerSize(float width, float height) {
    if (SpriteRenderer* bar = timerSprite.get()) bar->size = {width, height};
}

// ---- distances and sight

float StationaryTroop::CostumDistance(const Vec3& a, const Vec3& b) {
    return glm::distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z});
}

float StationaryTroop::GetHorizontalDistance(const Vec3& position) const {
    float d = CostumDistance(transform().position(), position);
    return std::clamp(d, 0.0f, maxDistance());
}

bool StationaryTroop::IsInRange(const Vec3& position) const {
    return glm::distance(transform().position(), position) <= maxDistance();
}

bool StationaryTroop::IsAttackingAndTooNear(const Enemy& unit) const {
    return unit.state == BasicAI::ATTACKING &&
           glm::distance(unit.transform().position(), transform().position()) < maxDistance() / 2;
}

namespace {

// The sight ray from `from` to `to` against the sight blockers only; false
// when it is free.
bool SightRay(const Vec3& from, const Vec3& to, RaycastHit& hit) {
    Vec3 delta = to - from;
    float length = glm::length(delta);
    return Physics::Raycast(from, delta, hit, length, layers::Mask(layers::kSightBlockers),
                            QueryTriggerInteraction::Ignore);
}

}  // namespace

Vec3 StationaryTroop::SightOrigin() const {
    GameObject* spawn = shotSpawnPos.get();
    return spawn ? spawn->transform().position() : transform().position();
}

bool StationaryTroop::CanSee(const Enemy& unit) {
    if (IsAttackingAndTooNear(unit)) return true;
    RaycastHit hit;
    if (!SightRay(SightOrigin(), unit.transform().position(), hit)) return true;
    const Collider* blocker = hit.collider;
    if (blocker == TowerColliderOf(location) || blocker == _col.get()) return true;
    return blocker->CompareTag(tags::kEnemy);
}

bool StationaryTroop::CanSee(const Vec3& position) {
    RaycastHit hit;
    if (!SightRay(SightOrigin(), position, hit)) return true;
    return hit.collider == TowerColliderOf(location);
}

// ---- choosing and keeping a target

namespace {
// A little over one: an enemy whose squared horizontal distance is beyond the
// squared bound by this factor is out of range whatever the rounding of the
// exact test, which then runs only for the few near the bound or inside it.
constexpr float kSquaredBoundMargin = 1.0001f;
}  // namespace

Enemy* StationaryTroop::FindNearestTarget() {
    GameController* controller = GameController::instance;
    if (!controller) return nullptr;
    float bound = maxDistance();
    float clearlyOut = bound * bound * kSquaredBoundMargin;
    Enemy* result = nullptr;
    const Vec3 self = transform().position();
    for (Enemy* unit : controller->enemiesAI) {
        if (!unit) continue;
        const Vec3 p = unit->transform().position();
        // The cheap distance test first: rays only for enemies in range.
        const float dx = p.x - self.x, dz = p.z - self.z;
        if (dx * dx + dz * dz > clearlyOut || CostumDistance(self, p) > bound) continue;
        if (!unit->isAlive() || !OnNavMesh(*unit) || !CanSee(*unit)) continue;
        result = unit;
        // It was just seen: nothing moved since, so no second ray is needed.
        if (unit->IsGoingToVillage()) break;
        bound = glm::distance(self, p);
        clearlyOut = bound * bound * kSquaredBoundMargin;
    }
    return result;
}

bool StationaryTroop::CanAttackLastTarget() {
    Enemy* target = currentTarget.get();
    if (!target || !OnNavMesh(*target)) return false;
    if (!(GetHorizontalDistance(target->transform().position()) < maxDistance())) return false;
    return CanSee(*target);
}

bool StationaryTroop::IsCurrentTargetOk() const {
    Enemy* target = currentTarget.get();
    return target && OnNavMesh(*target) && target->isAlive();
}

// ---- turning and leading

void StationaryTroop::LookAtTarget(const Vec3& position) {
    if (!IsFinite(position)) return;
    GameObject* turret = pivot.get();
    if (!turret) return;
    // The aim point at the pivot's own height keeps the turn about the vertical axis.
    Transform& t = turret->transform();
    t.LookAt(Vec3{position.x, t.position().y, position.z});
}

void StationaryTroop::LookAtCurrentTargetPosition() {
    if (Enemy* target = currentTarget.get()) LookAtTarget(target->transform().position());
}

void StationaryTroop::LookAtCurrentTargetNextPosition(float seconds) {
    Enemy* target = currentTarget.get();
    if (!target) return;
    NavMeshAgent* a = AgentOf(*target);
    if (a && a->remainingDistance() > kLeadMinRemainingDistance)
        LookAtTarget(GetTargetFuturePosition(seconds));
    else
        LookAtTarget(target->transform().position());
}

Vec3 StationaryTroop::GetTargetFuturePosition(float seconds) const {
    Enemy* target = currentTarget.get();
    if (!target) return transform().position();
    NavMeshAgent* a = AgentOf(*target);
    Vec3 velocity = a ? a->velocity() : Vec3{0, 0, 0};
    return target->transform().position() + velocity * seconds;
}

// ---- ballistics

float StationaryTroop::GetCurrentTargetHeightGap(const Vec3& position) const {
    return std::abs(transform().position().y - position.y) + kHeightGapMargin;
}

float StationaryTroop::GetProjectileFallTime(const Vec3& position) const {
    float g = std::abs(Physics::gravity().y) * projectileGravityMultiplier;
    return std::sqrt(std::abs(-2 * GetCurrentTargetHeightGap(position) / g));
}

float StationaryTroop::GetProjectileSpawnSpeed(const Vec3& position) const {
    return glm::distance(transform().position(), position) / GetProjectileFallTime(position);
}

}  // namespace ww
