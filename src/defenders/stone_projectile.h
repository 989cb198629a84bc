#pragma once
// The projectile of cannon balls, bombs, catapult stones and air-strike
// rocks: armed from activation until it explodes, it deals area damage where
// it lands (half its damage to every enemy collider within `radius`, plus
// half again to an enemy hit directly) and, landing on anything but an
// enemy, leaves a pooled crater mark turned at random. A stone touching
// another stone passes on.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class AudioSource;
class Collider;
class Rigidbody;

class StoneProjectile : public Component {
public:
    bool isActive = false;   // armed
    float crateRadious = 1;  // scale of the crater mark
    Ref<AudioSource> stoneExplostionSound;
    float damage = 3;
    float radius = 4;
    float gravityModifier = 1;  // stored at launch; the flight uses world gravity

    // Straight launch (cannon, bomber): towards `targetPos` (at the
    // projectile's own height when `ignoreY`) at `speed`. A radius of -1
    // keeps the current one.
    void ThrowRock(float speed, const Vec3& targetPos, bool ignoreY, float damage, float radius,
                   float gravity);
    // Lob (catapult): `horizontalSpeed` towards the target's x and z plus
    // `ySpeed` upwards.
    void ThrowRock(float horizontalSpeed, float ySpeed, const Vec3& targetPos, float damage,
                   float radius, float gravity);

    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    Rigidbody* Body();
    void Prepare(float damage, float radius);

    Ref<Rigidbody> body;
    Ref<GameObject> crate;  // the crater mark last placed
    std::vector<Collider*> enemyHit;  // the colliders of the last area test
};

}  // namespace ww
