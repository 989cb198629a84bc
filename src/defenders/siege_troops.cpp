/*
 * Aims and fires the four siege troops, each on its own reload timer. The ballista and the
 * catapult shoot through their animation: Update starts a clip, and the clip's events later
 * release the bolt or load and throw the stone, so the target is looked at again at that moment.
 * The cannon and the bomber fire straight from their own update. Ballista, cannon and bomber take
 * projectiles from the shared pool, while the catapult keeps and re-uses its own stones.
 */
#include "defenders/siege_troops.h"

#include <cmath>

#include "battle/game_controller.h"
#include "common/troop_parts.h"
#include "defenders/arrow.h"
#include "defenders/stone_projectile.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {

namespace {

// Where this troop's projectiles start: shotSpawnPos, or the troop itself.
Vec3 ShotPosition(const StationaryTroop& troop) {
    const GameObject* spawn = troop.shotSpawnPos.get();
    return spawn ? spawn->transform().position() : troop.transform().position();
}

Vec3 PositionOf(const Enemy& enemy) {
    return enemy.transform().position();
}

// Places a pooled projectile at the troop's shot position and launches it
// straight (leaving horizontally) at `aim`.
void LaunchStraight(StationaryTroop& troop, GameObject* projectile, const Vec3& aim) {
    // With no projectile nothing is launched, yet both callers start their reload all the same.
    if (!projectile) return;
    projectile->transform().SetPosition(ShotPosition(troop));
    StoneProjectile* stone = projectile->GetComponent<StoneProjectile>();
    if (!stone) return;
    stone->ThrowRock(troop.GetProjectileSpawnSpeed(aim), aim, true, troop.shotDamage(),
                     troop.radious(), troop.projectileGravityMultiplier);
}

}  // namespace

// ---------------------------------------------------------------- ballista

void Ballista::Start() {
    StartTroop();
    if (!ballistaAnimator) ballistaAnimator = GetComponentInChildren<Animator>(true);
    // The bolt leaves when the clip reaches its shot event, not when Update starts the clip.
    if (Animator* animator = ballistaAnimator.get())
        animator->AddEventHandler(troop_parts::kShotEvent, this,
                                  [this](const std::string&) { Shot(); });
}

void Ballista::Update() {
    if (!CanUpdate()) return;
    LookAtCurrentTargetPosition();
    if (CanShot()) {
        const Enemy* kept = currentTarget.get();
        // The old target is kept only while it is still valid and in range, so the ballista does
        // not change its aim between enemies without need.
        if (!(kept && IsCurrentTargetOk() && IsInRange(PositionOf(*kept))))
            currentTarget = FindNearestTarget();
        if (!currentTarget) return;
        Animator* animator = ballistaAnimator.get();
        // Starting the shot only from the idle state keeps a draw already under way from being
        // restarted each frame until the bolt leaves.
        if (animator && animator->GetCurrentStateName() == troop_parts::kIdleState)
            PlayState(troop_parts::kShotState);
    }
    CountTime();
}

void Ballista::Shot() {
    // An event that arrives while the battle is halted fires nothing.
    if (!GameController::CanUpdate()) return;
    const Enemy* target = currentTarget.get();
    PoolingSystem* pool = PoolingSystem::instance;
    if (!target || !IsInRange(PositionOf(*target)) || !pool) {
        // The target died or walked out of range while the bow was drawn.
        PlayState(troop_parts::kIdleState);
        // The reload timer is left untouched here, so the ballista can draw again as soon as it
        // finds another target.
        return;
    }
    const float fall = GetProjectileFallTime(PositionOf(*target));
    // The bolt is in the air for the fall time, so it is aimed at where the target will be by
    // then, not at where it stands.
    const Vec3 aim = GetTargetFuturePosition(fall);
    LookAtCurrentTargetNextPosition(fall);
    GameObject* bolt = pool->InstantiateBalistaArrow();
    if (Arrow* arrow = bolt ? bolt->GetComponent<Arrow>() : nullptr) {
        arrow->gravityMultiplier = projectileGravityMultiplier;
        arrow->ReleaseArrow(false, shotDamage(), GetProjectileSpawnSpeed(aim), ShotPosition(*this),
                            aim, projectileGravityMultiplier);
    }
    // The reload starts at the release, so the time spent drawing the bow comes on top of it.
    ResetTime();
}

void Ballista::PlayState(const std::string& state) {
    if (Animator* animator = ballistaAnimator.get()) animator->Play(state);
    // The name is recorded even when there is no animator to play it.
    currentAnimation = state;
}

// ---------------------------------------------------------------- cannon

void Cannon::Start() {
    StartTroop();
}

void Cannon::Update() {
    if (!CanUpdate()) return;
    // The timer runs only while the cannon is not ready. Once ready it stays so until a target
    // turns up, and then fires in that same frame.
    if (!CanShot()) {
        CountTime();
        return;
    }
    // The range is not tested again: a cannon follows its target while it lives.
    if (!IsCurrentTargetOk()) currentTarget = FindNearestTarget();
    if (!currentTarget) return;
    LookAtCurrentTargetPosition();
    Shoot();
    timeCounter = baseReoladTime;
}

void Cannon::Shoot() {
    const Enemy* target = currentTarget.get();
    PoolingSystem* pool = PoolingSystem::instance;
    if (!GameController::CanUpdate() || !target || !pool) return;
    const float fall = GetProjectileFallTime(PositionOf(*target));
    const Vec3 aim = GetTargetFuturePosition(fall);
    LookAtCurrentTargetNextPosition(fall);
    LaunchStraight(*this, pool->InstantiateCannonBall(), aim);
    if (ParticleSystem* flash = shotParticles.get()) {
        // The flash's object may be inactive between shots, so it is switched on before it plays.
        flash->gameObject()->SetActive(true);
        flash->Play();
    }
    if (AudioSource* sound = shootSound.get()) sound->Play();
    ResetTime();
}

// ---------------------------------------------------------------- bomber

void BomberMan::Start() {
    StartTroop();
}

void BomberMan::LateUpdate() {
    if (!CanUpdate()) return;
    CountTime();
    if (timeCounter > 0) return;
    // A ready bomber always looks for the best target anew.
    currentTarget = FindNearestTarget();
    const Enemy* target = currentTarget.get();
    PoolingSystem* pool = PoolingSystem::instance;
    if (!target || !pool) return;
    const float fall = GetProjectileFallTime(PositionOf(*target));
    const Vec3 aim = GetTargetFuturePosition(fall);
    // The predicted point is what must be visible, not the enemy itself. If it is hidden, the
    // timer stays run out and the search is repeated next frame.
    if (!CanSee(aim)) {
        currentTarget.reset();
        return;
    }
    LookAtCurrentTargetNextPosition(fall);
    GameObject* bomb = pool->InstantiateBombs();
    currentBomb = bomb;
    LaunchStraight(*this, bomb, aim);
    timeCounter = baseReoladTime;
}

// ---------------------------------------------------------------- catapult

void Catapult::Start() {
    StartTroop();
    // Set after StartTroop so that the first throw does not wait for a reload.
    timeCounter = 0;
    SetTimerShown(false);
    if (!anim) anim = GetComponentInChildren<Animator>(true);
    if (Animator* animator = anim.get()) {
        animator->AddEventHandler(troop_parts::kLoadRockEvent, this,
                                  [this](const std::string&) { LoadRock(); });
        animator->AddEventHandler(troop_parts::kThrowRockEvent, this,
                                  [this](const std::string&) { ThrowRock(); });
        animator->AddEventHandler(troop_parts::kPlaySoundEvent, this,
                                  [this](const std::string&) { Event_PlaySound(); });
    }
}

void Catapult::Update() {
    if (!CanUpdate()) return;
    CountTime();
    // A stone still in the bucket means the last throw has not finished, so no new one is
    // triggered until ThrowRock or PutStoneAway clears stoneBody.
    if (!CanShot() || stoneBody || !SomeEnemyInRange()) return;
    if (Animator* animator = anim.get()) animator->SetTrigger(troop_parts::kThrowTrigger);
    // The reload starts with the clip, not with the release, so the throwing motion counts as part
    // of it.
    ResetTime();
    SetTimerShown(true);
}

// Answers only whether a throw is worth starting; the target itself is chosen in ThrowRock, when
// the stone leaves.
bool Catapult::SomeEnemyInRange() const {
    const GameController* controller = GameController::instance;
    if (!controller) return false;
    for (const Enemy* enemy : controller->enemiesAI)
        if (enemy && IsInRange(PositionOf(*enemy))) return true;
    return false;
}

void Catapult::LoadRock() {
    if (stoneBody) return;  // already loaded: the bucket holds one stone
    GameObject* loaded = TakeStone();
    if (!loaded) return;
    Rigidbody* body = loaded->GetComponent<Rigidbody>();
    if (!body) {
        // A stone that cannot fly would sit in the bucket for good.
        Log::Error("Catapult stone without a rigid body");
        loaded->SetActive(false);
        return;
    }
    // A kinematic body ignores gravity and forces, so the stone rides along with the bucket it is
    // parented to. Clearing the speeds removes what is left of an earlier flight.
    body->isKinematic = true;
    body->velocity = Vec3{0, 0, 0};
    body->angularVelocity = Vec3{0, 0, 0};
    stoneBody = body;
}

// Re-uses the first of this catapult's stones that has been switched off, and makes a new one only
// when all are in use. The list therefore grows no longer than the number of stones needed at
// once.
GameObject* Catapult::TakeStone() {
    GameObject* bucket = stoneLocation.get();
    Transform* parent = bucket ? &bucket->transform() : &transform();
    for (const Ref<GameObject>& spent : stones_) {
        GameObject* again = spent.get();
        // Stones that are gone, still active or about to be destroyed cannot be loaded.
        if (!again || again->activeSelf() || again->isBeingDestroyed()) continue;
        again->transform().SetParent(parent, false);
        // Being put under the bucket without keeping its world place, the stone needs a zero local
        // position to sit exactly at the bucket, wherever it lay before.
        again->transform().localPosition = Vec3{0, 0, 0};
        again->transform().SetRotation(Quat{1, 0, 0, 0});
        again->SetActive(true);  // armed again as it wakes
        return again;
    }
    if (!stone) return nullptr;
    GameObject* made = Instantiate(stone, parent->position(), Quat{1, 0, 0, 0}, parent);
    if (made) stones_.push_back(made);
    return made;
}

void Catapult::ThrowRock() {
    Rigidbody* body = stoneBody.get();
    if (!body) return;
    const GameController* controller = GameController::instance;
    Enemy* target =
        controller && !controller->enemiesAI.empty() ? controller->enemiesAI.front() : nullptr;
    StoneProjectile* projectile = body->GetComponent<StoneProjectile>();
    if (!target || !projectile) {
        // The bucket must be emptied even without a throw; a stone left in it would stop Update
        // from starting another.
        PutStoneAway();
        return;
    }
    currentTarget = target;
    const Vec3 own = transform().position();
    const Vec3 at = PositionOf(*target);
    // Looking at a point of its own height turns the catapult sideways only, without tilting it
    // towards lower or higher ground.
    transform().LookAt({at.x, own.y, at.z});
    const NavMeshAgent* agent = target->agent.get();
    // The speeds are added as if the enemy walked straight at the catapult. At 20 units away, with
    // an enemy speed of 2 and a stone speed of 8, they meet after 2 seconds.
    const float closing = (agent ? agent->speed : 0) + velocidadeHorizontal;
    const float meeting = closing > 0 ? GetHorizontalDistance(at) / closing : 0;
    const Vec3 aim = GetTargetFuturePosition(meeting);
    const Lob lob = LobTo(aim);
    projectile->ThrowRock(lob.horizontal, lob.vertical, aim, shotDamage(), radious(),
                          projectileGravityMultiplier);
    // Letting go of the stone here allows the next throw to start and the next stone to be loaded.
    stoneBody.reset();
}

// Works out the two launch speeds that bring a stone down on the aim, keeping the usual horizontal
// speed where an arc allows it.
Catapult::Lob Catapult::LobTo(const Vec3& aim) const {
    const float g = std::abs(Physics::gravity().y);
    const float drop = transform().position().y - aim.y;  // how far the aim lies below
    const float distance = GetHorizontalDistance(aim);
    Lob lob{velocidadeHorizontal, 0};
    // Without a forward speed there is no flight time to divide by, so the lob is returned flat.
    if (!(velocidadeHorizontal > 0)) return lob;
    const float half = distance / velocidadeHorizontal * 0.5f;
    // The top of the arc lies as far above the aim as a stone falls in half the flight time;
    // taking off the drop gives its height above the catapult. With distance 20, speed 10, g 10
    // and level ground, half is 1 second, the rise 5 and the vertical speed 10.
    const float rise = 0.5f * g * half * half - drop;
    // A negative rise implies a positive drop, so the square root in the other branch is of a
    // positive number. With distance 10, speed 10, g 10 and drop 20 the rise is -18.75; the fall
    // takes 2 seconds, and the horizontal speed becomes 5.
    if (rise >= 0) {
        lob.vertical = std::sqrt(2 * g * rise);
    } else if (g > 0) {
        // Even a flat throw at the usual speed would fly past: let the stone
        // roll out of the bucket just fast enough to fall onto the aim. (An
        // exact arc at the usual speed would have to hurl it down, faster
        // the closer the target, and could pass through the ground.)
        lob.horizontal = distance / std::sqrt(2 * drop / g);
    }
    return lob;
}

void Catapult::PutStoneAway() {
    // Switching the stone off is what makes it available to TakeStone again.
    if (Rigidbody* body = stoneBody.get()) body->gameObject()->SetActive(false);
    stoneBody.reset();
}

void Catapult::Event_PlaySound() {
    if (AudioSource* sound = catapultSound.get()) sound->Play();
}

void Catapult::SetTimerShown(bool shown) {
    SpriteRenderer* bar = timerSprite.get();
    // A bar drawn by the catapult's own object is left alone: hiding it would
    // switch the catapult off.
    if (bar && bar->gameObject() != gameObject()) bar->gameObject()->SetActive(shown);
}

}  // namespace ww
