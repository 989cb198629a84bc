#pragma once
// The projectile of cannon balls, bombs, catapult stones and air-strike
// rocks: armed from activation until it explodes, it deals area damage where
// it lands (half its damage to every enemy collider within `radius`, plus
// half again to an enemy hit directly) and, landing on anything but an
// enemy, leaves a pooled crater mark turned at random. A stone touching
// another stone passes on; one touching anything after it exploded is
// simply switched off again.
//
// Spent projectiles are deactivated, which gives the pooled ones back. The
// area test fills a buffer the projectile keeps, so an impact asks nothing
// of the heap once the buffer has reached its size.
#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class BasicAI;
class Collider;
class MySound;
class Rigidbody;

class StoneProjectile : public Component {
public:
    bool isActive = false;   // armed
    float crateRadious = 1;  // scale of the crater mark
    // Played as the projectile goes away, so it sounds on where it exploded.
    Ref<MySound> stoneExplostionSound;
    float damage = 3;
    float radius = 4;
    float gravityModifier = 1;  // stored at launch; the flight uses world gravity

    // Share of `damage` each part of a hit deals: the direct hit and the area.
    static constexpr float kHitShare = 0.5f;
    // Crater marks are turned by a whole number of radians below this.
    static constexpr int kCraterTurns = 180;
    static constexpr float kGroundEffectHeight = 1;
    // Room made in the area-test buffer at creation, so that impacts in
    // play do not grow it (it grows further if a crowd ever needs it).
    static constexpr std::size_t kAreaHitsReserved = 32;

    // Straight launch (cannon, bomber): towards `targetPos` (at the
    // projectile's own height when `ignoreY`) at `speed`. A radius of -1
    // keeps the current one.
    void ThrowRock(float speed, const Vec3& targetPos, bool ignoreY, float damage, float radius,
                   float gravity);
    // Lob (catapult): `horizontalSpeed` towards the target's x and z plus
    // `ySpeed` upwards.
    void ThrowRock(float horizontalSpeed, float ySpeed, const Vec3& targetPos, float damage,
                   float radius, float gravity);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    Rigidbody* Body();
    // What both launches share: off any parent, armed, simulated, the hit's values.
    void Prepare(float damage, float radius);
    // Half the damage to every enemy collider within `radius` of `center`.
    void DamageArea(const Vec3& center);
    void LeaveCrater(const Vec3& at);
    void GoAway();
    static BasicAI* UnitOf(GameObject& object);

    Ref<Rigidbody> body;
    Ref<GameObject> crate;            // the crater mark last placed
    std::vector<Collider*> enemyHit;  // the colliders of the last area test
};

}  // namespace ww
