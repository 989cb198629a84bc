#pragma once
// A small particle simulator for the effects a ParticleSystem (render.h)
// only names: the game starts and stops a system, the window decides what it
// looks like from the object's name and animates it here. Plain math with its
// own random numbers (the game's seeded Random is never touched, so drawing
// cannot change a battle), the same seed giving the same particles.
//
// Limits: at most kMaxParticles live per system; a burst emits all its
// particles when it starts and each one dies before the burst's duration is
// over; a looping system emits at a steady rate until it is stopped, then the
// live particles finish their lives.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace ww {

enum class ParticleLook {
    Blast,        // a projectile's hit: fire ball, sparks and dark smoke
    StoneHit,     // a stone landing: a small flash and a dust cloud
    Dust,         // a wall breaking: a wide dust cloud
    DeathPuff,    // a unit vanishing: grey and white puffs
    Fire,         // the village burning: flames and rising smoke, looping
    Sparkles,     // a repair or a new troop: small bright sparks rising
    MuzzleFlash,  // a cannon's shot: a short flash and a little smoke
    Puff,         // anything else: a plain puff
};

// The look for an effect object's name ("Ground explosion", "Small
// explosion", "Death puff", "Fire 2", "Wall dust"...); a looping system the
// name says nothing about burns like the village fires.
ParticleLook LookForEffect(std::string_view objectName, bool loop);

struct Particle {
    Vec3 position{0, 0, 0};  // world space
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float life = 1;  // seconds; the particle dies when age reaches it
    int layer = 0;   // which of the look's layers made it
};

// What a live particle shows this instant: a camera-facing disc.
struct ParticleSprite {
    Vec3 position;
    float size;  // world units across
    Color color;
};

class ParticleSimulation {
public:
    static constexpr int kMaxParticles = 64;

    // Starts over: no particles, the clock at 0. `tint` multiplies every
    // colour (an effect the game painted); `seed` picks the particles.
    void Start(ParticleLook look, bool loop, float duration, std::uint32_t seed,
               Color tint = Color::white());
    // Advances by `seconds`, emitting at `origin` (world space) with sizes and
    // speeds times `scale` while `emitting`.
    void Step(float seconds, const Vec3& origin, float scale, bool emitting);

    // A burst whose particles have all been emitted and died; a looping
    // system is never over while it emits.
    bool over() const;
    float elapsed() const { return elapsed_; }
    ParticleLook look() const { return look_; }
    const std::vector<Particle>& particles() const { return particles_; }
    ParticleSprite SpriteOf(const Particle& particle) const;

private:
    void EmitBurst(const Vec3& origin, float scale);
    void EmitSteadily(float seconds, const Vec3& origin, float scale);
    void Emit(int layer, const Vec3& origin, float scale);
    float Random01();

    ParticleLook look_ = ParticleLook::Puff;
    bool loop_ = false;
    bool burstDone_ = false;
    float duration_ = 1;
    float elapsed_ = 0;
    float scale_ = 1;
    Color tint_ = Color::white();
    std::uint32_t state_ = 1;
    std::vector<float> owed_;  // per layer: particles due but not yet emitted (looping)
    std::vector<Particle> particles_;
};

}  // namespace ww
