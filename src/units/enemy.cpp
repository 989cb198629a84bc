/*
 * Runs an enemy through repeated lives on one reused object. StartEnemy resets what the last life
 * changed, joins the battle list and starts the AI routine, which calls CalculateState at
 * intervals to pick a target, keep walking or begin attacking. Blows are not dealt there: the
 * attack clip's event reaches Attack through OnAnimationEvent. Die and DesativarInimigo both end
 * in LeaveBattle, and inBattle_ makes sure that a life is left and paid for at most once.
 */
#include "units/enemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "common/tags.h"
#include "defenders/arrow.h"
#include "economy/game_currency.h"
#include "economy/number_format.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "tuning/remote_config_downloader.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/target_areas.h"

namespace ww {

namespace {

// Where the AI routine's first stuck test compares from: far from anything,
// so that test never fires.
constexpr Vec3 kNoLastPosition{-1000, -1000, -10000};

void RemoveFromBattleList(Enemy* enemy) {
    GameController* controller = GameController::instance;
    if (!controller) return;
    auto& list = controller->enemiesAI;
    list.erase(std::remove(list.begin(), list.end(), enemy), list.end());
}

}  // namespace

bool Enemy::IsGoingToVillage() const {
    const NavMeshTarget* t = currentTarget.get();
    return t && t->tipo == NavMeshTarget::VILLAGE;
}

// ---- preparing and starting

void Enemy::PrepareOnce() {
    prepared_ = true;
    // Room for the arrows a volley leaves in one enemy, so that a hit in
    // battle does not grow the list.
    arrows.reserve(kArrowsRoom);
    if (Transform* m = transform().Find(kModelName)) model = m->gameObject();
    // StartAgent fills the agent reference, so it must come before the radius is measured below.
    StartAgent();
    blinkOnDamage = true;
    blinkColor = Color{1, 0, 0, 1};
    originalColor = Color::white();
    targetArea.reset();
    targetAreaPositon = {0, 0, 0};
    // Zero means not measured yet. The measurement is taken before StartEnemy applies its random
    // factors, so the shared base holds the unscaled size.
    if (baseRadious == 0) {
        if (NavMeshAgent* a = agent.get()) baseRadious = a->radius;
        baseScale = transform().localScale;
    }
}

void Enemy::InitilizeEnemy() {
    PrepareOnce();
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    gameObject()->SetActive(false);
}

void Enemy::StartEnemy(Vec3 p, Quat rot, Transform* parent) {
    if (!prepared_) PrepareOnce();
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (!target) target = GetComponent<EnemyTarget>();
    // The last life may have ended in mid-blink, with its routine stopped before it could restore
    // the colours.
    if (blinkOnDamage) ResetColors();
    currentTarget.reset();
    targetArea.reset();
    targetAreaPositon = {0, 0, 0};
    checkForScarecrows = true;
    NavMeshAgent* a = agent.get();
    if (a) a->stoppingDistance = kStoppingDistance;
    // A draw above 4 makes this enemy try walls before the village in FindNewTarget.
    isRetarded = Random::Range(0, 10) > 4;
    // Radius and scale are drawn from the shared base, not from the current values, so the factors
    // do not pile up over the lives. A base radius of 0.5 gives 0.5 to 1.5.
    if (a) a->radius = baseRadious * Random::Range(kMinRadiusFactor, kMaxRadiusFactor);
    transform().localScale = baseScale * Random::Range(kMinScaleFactor, kMaxScaleFactor);
    ySize = transform().localScale.y;
    // The walking bob may have left the model stretched when the last life ended.
    if (GameObject* m = model.get()) m->transform().localScale = {1, 1, 1};

    gameObject()->SetActive(true);
    transform().localPosition = {0, 0, 0};
    isOnBattleField = true;
    // This also clears kDeadMarker; without it the new life would ignore every blow.
    life = MaxLife;
    UpdateLifebar();
    SetRandomSpeed();
    if (GameController* controller = GameController::instance)
        controller->enemiesAI.push_back(this);
    inBattle_ = true;
    ++BattleStats::enemiesSpawned;

    transform().SetPositionAndRotation(p, rot);
    transform().SetParent(parent, true);

    if (a) a->SetEnabled(true);
    SetState_Idle();
    // SetState_Idle switches the object off when the agent is not on the mesh, so it is switched
    // on again here for the routines started below.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (a && a->isOnNavMesh()) {
        StartCoroutine(AI());
    } else {
        Log::Warning("Not on nav mesh");
        if (a) a->SetEnabled(false);
        StartCoroutine(StartWhenOnMesh());
    }
}

Routine Enemy::StartWhenOnMesh() {
    co_await NextFrame();
    gameObject()->SetActive(true);
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(true);
    // The mesh is not tested again here: CalculateState returns early until the agent stands on
    // it, and the loop keeps trying.
    StartCoroutine(AI());
}

Routine Enemy::AI() {
    lastUpdatePosistion = kNoLastPosition;
    while (true) {
        // While updates are not allowed the loop keeps ticking without planning. It has no exit of
        // its own; StopAllCoroutines in LeaveBattle ends it.
        if (GameController::CanUpdate()) CalculateState(true);
        co_await WaitForSecondsRealtime(kReplanSeconds);
    }
}

// ---- re-planning

void Enemy::CalculateState(bool checkIfIsStuck) {
    NavMeshAgent* a = agent.get();
    if (!a || !a->isActiveAndEnabled() || !a->isOnNavMesh()) return;
    if (checkIfIsStuck && IsStuck()) {
        // IsStuck may already have re-planned, but that pass keeps a target that is still valid. A
        // scarecrow just given up is one: this search skips it and moves on to the village, walls
        // or stones.
        FindNewTarget();
        return;
    }
    const Vec3 position = transform().position();
    bool walkingToArea = false;
    // The waypoint area comes before any target already chosen, but a reachable scarecrow on the
    // way comes before the area. Once scarecrows are given up, the area is skipped as well.
    if (targetArea && checkForScarecrows &&
        NavMeshPathChecker::CanReachDestination(position, targetAreaPositon)) {
        if (!TryScarecrow()) {
            currentTarget.reset();
            SetCurrentDestination(targetAreaPositon);
            walkingToArea = true;
        }
    }
    if (!walkingToArea) {
        if (IsCurrentTargetValid()) {
            // A valid target that is still out of range needs no action: the agent keeps walking
            // towards it.
            if (DistanceFromTargeIsOK()) StartAttacking();
        } else if (!FindNewTarget()) {
            // FindNewTarget ends with the stone search, so nothing is left to try.
            Log::Error("Sem target");
        }
    }
    lastUpdatePosistion = transform().position();
}

bool Enemy::IsStuck() {
    // At its target it stands still on purpose: attacking, or about to (an
    // enemy that walked up to a target and stopped before this re-plan would
    // otherwise be taken for stuck at every re-plan and never strike).
    if (IsCurrentTargetValid() && (state == ATTACKING || DistanceFromTargeIsOK())) return false;
    // Compares with the place noted at the end of the last full re-plan. Moving 0.2 since then
    // counts as stuck, moving 0.3 does not.
    if (glm::distance(transform().position(), lastUpdatePosistion) >= kStuckDistance) return false;
    if (GameController::isTutorial) return true;
    if (IsCurrentTargetValid() && currentTarget->tipo == NavMeshTarget::SCARECROW) {
        // Give scarecrows up until a stone has been broken.
        checkForScarecrows = false;
    } else {
        currentTarget.reset();
        targetArea.reset();
        Log::Error("Está parado");
    }
    // False skips the stuck test. The enemy has not moved, so testing again would call this method
    // without end.
    CalculateState(false);
    return true;
}

bool Enemy::FindNewTarget() {
    ChangeAnimationState(ANIM_IDLE);
    if (checkForScarecrows && TryScarecrow()) return true;
    // Each Try method sets the target itself when it succeeds, so the order of the calls is the
    // order of preference and the first success ends the search.
    if (isRetarded ? (TryWall() || TryVillage()) : (TryVillage() || TryWall())) return true;
    return TryStone();
}

bool Enemy::TryScarecrow() {
    const Vec3 position = transform().position();
    ScarecrowTarget* scarecrow = NavMeshTargetsController::IsInsideScarecrowArea(position);
    if (!scarecrow || !NavMeshPathChecker::CanReachDestination(position, scarecrow->position()))
        return false;
    SetCurrentTarget(scarecrow);
    return true;
}

bool Enemy::TryVillage() {
    TargetVillage* village = NavMeshTargetsController::village.get();
    if (!village || !NavMeshPathChecker::freeWayToVillage()) return false;
    if (!NavMeshPathChecker::CanReachDestination(transform().position(), village->position()))
        return false;
    SetCurrentTarget(village);
    return true;
}

bool Enemy::TryWall() {
    NavMeshTarget* wall = NavMeshTargetsController::FindReachableTargetWall(transform().position());
    if (!wall) return false;
    SetCurrentTarget(wall);
    return true;
}

bool Enemy::TryStone() {
    NavMeshTarget* stone =
        NavMeshTargetsController::FindReachableTargetStone(transform().position());
    if (!stone) return false;
    SetCurrentTarget(stone);
    return true;
}

// ---- blows

void Enemy::Attack() {
    NavMeshTarget* t = currentTarget.get();
    if (!t) {
        SetState_Idle();
        return;
    }
    const Vec3 position = transform().position();
    // Out of range no blow is dealt, whatever the branch below decides. With a stopping distance
    // of 4, blows need a distance under 6.
    if (!DistanceFromTargeIsOK()) {
        // Still on its way, unless the spawn side cannot reach it: walled in.
        if (NavMeshPathChecker::CanReachDestination(position)) return;
        if (NavMeshTarget* any = NavMeshTargetsController::FindRandomReachableTarget(position))
            SetCurrentTarget(any);
        else
            Log::Error("Está preso e sem poder fazer nada");
        return;
    }
    const Vec3 aim = t->position();
    const Vec3 flat{aim.x - position.x, 0, aim.z - position.z};
    // The height difference is left out so that the enemy turns without tilting. A target straight
    // along +x gives atan2(1, 0), which is 90 degrees, and one along +z gives 0. When both stand
    // on the same spot there is no direction, and the old rotation stays.
    if (glm::length(flat) > 1e-4f)
        transform().SetRotation(AngleAxis(std::atan2(flat.x, flat.z) * 57.2957795f, kUp));
    const NavMeshTarget::TYPE kind = t->tipo;  // the blow may destroy the target
    if (t->ReciveDamage(damage)) {
        // Lifts the ban on scarecrows that IsStuck sets when an enemy gets stuck on its way to
        // one.
        if (kind == NavMeshTarget::STONE) checkForScarecrows = true;
        // The next target is not chosen here; that waits for the AI routine's next re-plan.
        SetState_Idle();
    }
}

bool Enemy::OnAnimationEvent(const std::string& method, const std::string& /*argument*/) {
    if (method != kAttackEvent) return false;
    Attack();
    return true;
}

void Enemy::SetState_Idle() {
    state = IDLE;
    ChangeAnimationState(ANIM_IDLE);
    NavMeshAgent* a = agent.get();
    if (a && a->isActiveAndEnabled() && a->isOnNavMesh())
        a->isStopped = true;
    else
        gameObject()->SetActive(false);
}

void Enemy::Update() {
    if (state != RUNNING) return;
    const float height = ySize + kBobAmplitude * std::sin(kBobFrequency * float(Time::time));
    // The root's scale already contains ySize, so the model gets only the ratio. With ySize 1.2
    // and the sine at 1, height is 1.25 and the model's scale about 1.042; multiplied by the
    // root's 1.2, that is 1.25 again.
    if (GameObject* m = model.get())
        m->transform().localScale.y = height / ySize;  // under the root's ySize
    else
        transform().localScale.y = height;
}

void Enemy::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag(tags::kArrow)) return;
    // The blow can be fatal, in which case the enemy has already left the battle when this call
    // returns.
    if (const Arrow* arrow = other->GetComponent<Arrow>()) ReciveDamage(arrow->damage);
}

// ---- leaving the battle

void Enemy::Die(bool earnCoins) {
    BasicAI::Die(earnCoins);  // sound and effect once per life
    // A unit the spawner never started has no payout and no battle to leave;
    // one that already left has been paid for.
    if (!inBattle_) return;
    if (earnCoins) {
        if (GameController* controller = GameController::instance) {
            controller->enemiesKilled = NumberFormat::SaturatedAdd(controller->enemiesKilled, 1);
            if (Text* text = controller->enemiesKilledText.get())
                text->text = std::to_string(controller->enemiesKilled);
        }
        if (GameCurrency* wallet = GameCurrency::instance)
            wallet->EarnCoins(RemoteConfigDownloader::CoinsPerEnemy);
    }
    LeaveBattle();
}

void Enemy::DesativarInimigo() {
    // Does nothing after Die, so an enemy killed just before it reaches the gate does not leave
    // twice.
    if (!inBattle_) return;
    LeaveBattle();
}

void Enemy::LeaveBattle() {
    // Cleared first, so a call to Die or DesativarInimigo during the steps below finds the life
    // already over.
    inBattle_ = false;
    gameObject()->SetActive(false);
    StopAllCoroutines();
    RemoveFromBattleList(this);
    DropArrows();
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
}

void Enemy::DropArrows() {
    Transform& self = transform();
    // Runs backwards because detaching a child shifts the ones after it. It stops at the first
    // child that is not an arrow, so it relies on arrows being attached behind the enemy's own
    // parts.
    for (int i = self.childCount() - 1; i >= 0; --i) {
        Transform* child = self.GetChild(i);
        if (!child->gameObject()->CompareTag(tags::kArrow)) break;
        child->SetParent(nullptr, true);
    }
    // Switches off the arrows on the list, so that none is left hanging where the enemy stood.
    for (const Ref<GameObject>& arrow : arrows)
        if (GameObject* object = arrow.get()) object->SetActive(false);
    arrows.clear();
}

void Enemy::OnDestroy() {
    // The scene is going away; the battle's list must not keep this enemy.
    if (inBattle_) RemoveFromBattleList(this);
    inBattle_ = false;
}

}  // namespace ww
