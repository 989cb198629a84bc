#pragma once
// A pooled arrow (tag "Arrow"): launched horizontally at a speed that covers
// the horizontal distance to its aim point in the time it takes to fall the
// height gap, it flies under gravity x gravityMultiplier, points along its
// velocity, sticks into the ground or into an enemy (which carries it), and
// goes back to the pool 2 s of battle time after its release, hit or not.
// The enemy takes the damage in its own collision handling, reading
// `damage`. Used by the archer and, from its own pool, by the ballista.
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class AudioSource;
class BoxCollider;
class Enemy;
class Rigidbody;

class Arrow : public Component {
public:
    static constexpr float kLifeSeconds = 2;  // battle time from release to the pool

    Ref<Rigidbody> rigidbodyArrow;
    float damage = 2;
    float gravityMultiplier = 1;
    Ref<AudioSource> releaseSound;
    Ref<AudioSource> hitSound;
    Ref<GameObject> tail;  // optional trail, shown only when asked for

    void ReleaseArrow(bool showTail, float damage, float releaseVelocity, const Vec3& spawnPosition,
                      const Vec3& targetPosition, float gravityModifier);
    void InitializeArrow();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    void StickInGround();
    void StickInEnemy(Collision& collision);
    // The box collider goes off once this physics step's contacts have been
    // delivered, so that the enemy hit still hears of this arrow and takes
    // its damage whichever of the two is told first.
    void TurnColliderOffAfterThisStep() { colliderOffPending_ = true; }
    void ApplyPendingColliderOff();
    void TickLife();
    // Out of the enemy it was stuck in: off its list and no longer carried.
    void LeaveEnemy();

    Ref<BoxCollider> box_;
    Ref<Enemy> stuckIn_;  // the enemy carrying this arrow, if any
    bool colliderOffPending_ = false;
    float lifeCounter_ = 0;  // battle seconds since the release
};

}  // namespace ww
