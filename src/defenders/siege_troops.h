#pragma once
// The four siege troops beside the archer, each with its own fight step:
//
// - Ballista: heavy arrows from its own pool, released by the "Shot" moment
//   of its animation; tests the range again before every shot.
// - Cannon: pooled balls straight at the target's predicted position; keeps
//   its target while it lives and is on the mesh, even out of range.
// - BomberMan: pooled bombs the same way, only at aim points it can see.
// - Catapult: loads a stone through its "Throw" animation and lobs it in a
//   high arc at the first enemy of the battle's list.
#include <string>

#include "defenders/stationary_troop.h"
#include "platform/engine/engine.h"

namespace ww {

class Animator;
class AudioSource;
class ParticleSystem;
class Rigidbody;

class Ballista : public StationaryTroop {
public:
    std::string currentAnimation;
    Ref<Animator> ballistaAnimator;  // states "Idle" and "Shot"

    void Start() override;
    void Update() override;
    void Shot();  // the release moment of the "Shot" animation
};

class Cannon : public StationaryTroop {
public:
    Ref<ParticleSystem> shotParticles;
    Ref<AudioSource> shootSound;

    void Start() override;
    void Update() override;

private:
    void Shoot();
};

class BomberMan : public StationaryTroop {
public:
    void Start() override;
    void LateUpdate() override;

private:
    Ref<GameObject> currentBomb;
};

class Catapult : public StationaryTroop {
public:
    Ref<GameObject> stoneLocation;  // the bucket
    Prefab stone;                   // the stone template (StoneProjectile + rigid body)
    Ref<Rigidbody> stoneBody;       // the stone in the bucket; unset when empty
    Ref<Animator> anim;             // trigger "Throw"
    float velocidadeHorizontal = 8;
    Ref<AudioSource> catapultSound;

    void Start() override;
    void Update() override;
    // Animation moments.
    void LoadRock();
    void ThrowRock();
    void Event_PlaySound();
};

}  // namespace ww
