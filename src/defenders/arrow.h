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

    void ReleaseArrow(bool showTail, float damage, float releaseVelocity,
                      const Vec3& spawnPosition, const Vec3& targetPosition,
                      float gravityModifier);
    void InitializeArrow();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(Collision& collision) override;
};

}  // namespace ww
