/*
 * Launches a stone by setting its velocity once and turns its first contact with something other
 * than a stone into an explosion. Either launch arms the projectile and sets the body moving;
 * physics then carries it until the collision callback deals the damage, leaves ground effects
 * where no enemy was struck and switches the object off. The armed flag ties the steps together:
 * activation and launch set it, explosion and deactivation clear it, and a contact without it
 * deals no damage.
 */
#include "defenders/stone_projectile.h"

#include <glm/gtc/constants.hpp>

#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "profile/my_sound.h"
#include "units/basic_ai.h"
#include "waves/pooling_system.h"

namespace ww {

namespace {

// A direction of length one, or none when there is nowhere to go: a target
// right on the projectile must not give it a velocity that is not a number.
Vec3 SafeDirection(const Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : Vec3{0, 0, 0};
}

}  // namespace

// Looked up on first use and then kept. Callers test for null, so a projectile without a body is
// still armed but gets no velocity.
Rigidbody* StoneProjectile::Body() {
    if (!body) body = GetComponent<Rigidbody>();
    return body.get();
}

void StoneProjectile::Prepare(float newDamage, float newRadius) {
    transform().SetParent(nullptr, true);
    isActive = true;
    if (Rigidbody* b = Body()) b->isKinematic = false;
    damage = newDamage;
    if (newRadius != -1) radius = newRadius;
}

void StoneProjectile::ThrowRock(float speed, const Vec3& targetPos, bool ignoreY, float newDamage,
                                float newRadius, float gravity) {
    Prepare(newDamage, newRadius);
    gravityModifier = gravity;
    const Vec3 position = transform().position();
    Vec3 target = targetPos;
    // Levelling the target makes the launch purely horizontal: a target 3 along x, 4 along z and
    // well below, at speed 10, gives (6, 0, 8).
    if (ignoreY) target.y = position.y;
    if (Rigidbody* b = Body()) b->velocity = SafeDirection(target - position) * speed;
}

void StoneProjectile::ThrowRock(float horizontalSpeed, float ySpeed, const Vec3& targetPos,
                                float newDamage, float newRadius, float /*gravity*/) {
    // The lob keeps the gravity modifier it had: the catapult's stones fall
    // under the world's gravity like every other stone.
    Prepare(newDamage, newRadius);
    const Vec3 position = transform().position();
    // Only the heading comes from the target, not its distance. With the aim straight above or
    // below, the heading is zero and just the upward speed remains.
    const Vec3 level{targetPos.x, position.y, targetPos.z};
    if (Rigidbody* b = Body())
        b->velocity = SafeDirection(level - position) * horizontalSpeed + Vec3{0, ySpeed, 0};
}

void StoneProjectile::Awake() {
    enemyHit.reserve(kAreaHitsReserved);
}

void StoneProjectile::OnEnable() {
    isActive = true;
}

void StoneProjectile::OnDisable() {
    isActive = false;
    if (Rigidbody* b = Body()) {
        // The launches set only the linear velocity, so spin left here would carry over into the
        // next throw.
        b->velocity = Vec3{0, 0, 0};
        b->angularVelocity = Vec3{0, 0, 0};
    }
}

void StoneProjectile::OnCollisionEnter(Collision& collision) {
    if (!isActive) {
        gameObject()->SetActive(false);
        return;
    }
    GameObject* other = collision.gameObject;
    // The stone stays armed on this return, so a later contact can still explode it.
    if (!other || other->CompareTag(tags::kStone)) return;

    const Vec3 at = transform().position();
    const bool onEnemy = other->CompareTag(tags::kEnemy);
    if (onEnemy) {
        if (PoolingSystem* pool = PoolingSystem::instance) pool->InstantiateSmallExplision(at);
        // With damage 10, the unit struck takes 5 here and 5 more from the area test if its
        // collider is found there.
        if (BasicAI* unit = UnitOf(*other)) unit->ReciveDamage(damage * kHitShare);
    }
    DamageArea(at);
    if (!onEnemy) LeaveCrater(at);
    GoAway();
}

void StoneProjectile::DamageArea(const Vec3& center) {
    Physics::OverlapSphereNonAlloc(center, radius, enemyHit, layers::Mask(layers::kEnemies));
    for (Collider* hit : enemyHit)
        if (BasicAI* unit = UnitOf(*hit->gameObject())) unit->ReciveDamage(damage * kHitShare);
}

void StoneProjectile::LeaveCrater(const Vec3& at) {
    PoolingSystem* pool = PoolingSystem::instance;
    if (!pool) return;
    // Only x and z come from the impact; both effects sit at fixed heights, even when the stone
    // struck something higher up.
    pool->InstantiateGroundExplosion({at.x, kGroundEffectHeight, at.z});
    GameObject* mark = pool->InstantiateCrate();
    if (!mark) return;
    crate = mark;
    const float turn = float(Random::Range(0, kCraterTurns));  // radians
    Transform& t = mark->transform();
    t.SetPosition({at.x, 0, at.z});
    t.SetRotation(AngleAxis(glm::degrees(turn), kUp));
    t.localScale = Vec3{crateRadious, crateRadious, crateRadious};
}

void StoneProjectile::GoAway() {
    if (MySound* sound = stoneExplostionSound.get()) sound->PlayOnDestroy();
    isActive = false;
    gameObject()->SetActive(false);
}

BasicAI* StoneProjectile::UnitOf(GameObject& object) {
    return object.GetComponentInParent<BasicAI>();
}

}  // namespace ww
