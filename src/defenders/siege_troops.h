#pragma once
// The four siege troops beside the archer, each with its own fight step:
//
// - Ballista: heavy arrows from its own pool, released by the "Shot" moment
//   of its animation; tests the range again before every shot.
// - Cannon: pooled balls straight at the target's predicted position; keeps
//   its target while it lives and is on the mesh, even out of range.
// - BomberMan: pooled bombs the same way, only at aim points it can see.
// - Catapult: loads a stone through its "Throw" animation and lobs it in a
//   high arc at the first enemy of the battle's list. Each catapult keeps
//   its spent stones and loads them again, so a battle makes only the few
//   stones that are in the air at once. A target too far below and close
//   by for an upward arc gets a flat throw that drops onto it (see LobTo); a
//   throw moment with no enemy left puts the stone away, so the catapult
//   reloads and throws at the next enemy.
//
// The ballista's and the catapult's animation moments reach them through
// event handlers they register on their animators when they start; the
// state, trigger and event names are those of common/troop_parts.h.
#include <string>
#include <vector>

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

private:
    void PlayState(const std::string& state);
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

    struct Lob {
        float horizontal = 0;  // speed towards the aim's x and z
        float vertical = 0;    // upward speed
    };
    // The launch that lobs a stone from here onto `aim`: velocidadeHorizontal
    // and the upward speed that rises to h = |g| (D / velocidadeHorizontal /
    // 2)^2 / 2 - (own height - aim height), so that at one height the apex
    // is halfway and the stone comes down on the aim. When h is below 0 (a
    // target far below and close by) no such arc exists: the stone then
    // leaves flat, at the horizontal speed that lets it drop onto the aim,
    // which is under 2 x velocidadeHorizontal. Never a value that is not a
    // number.
    Lob LobTo(const Vec3& aim) const;
    // Stones this catapult has made (in the bucket, flying or spent).
    int stonesMade() const { return int(stones_.size()); }

private:
    bool SomeEnemyInRange() const;
    // A spent stone of this catapult again, or a new one from the template.
    GameObject* TakeStone();
    // Back to the spent ones without a throw: the bucket is empty again.
    void PutStoneAway();
    void SetTimerShown(bool shown);

    std::vector<Ref<GameObject>> stones_;
};

}  // namespace ww
