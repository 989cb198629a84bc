/*
 * Animates short-lived particles from constant tables of layers, one table per look. Start chooses
 * the look and resets the state; Step emits, then ages, moves and removes particles; SpriteOf
 * turns a live particle into a position, size and colour. A particle keeps only its layer's index,
 * so look_ has to stay the same while particles live, and Start clears them when it sets a new
 * one. All randomness comes from state_, which makes the number and order of draws part of the
 * result for a seed.
 */
#include "platform/render/particle_simulation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <string>

namespace ww {
namespace {

// One kind of particle in a look. A burst emits `burst` of them at once and
// gives each a life of [lifeMin, lifeMax] times the burst's duration; a loop
// emits `rate` a second, each living [lifeMin, lifeMax] seconds.
struct Layer {
    // A one-shot system reads only `burst` and a looping one only `rate`; a layer whose field for
    // that mode is 0 emits nothing.
    int burst = 0;
    float rate = 0;
    float lifeMin = 0.5f, lifeMax = 1;
    float speedMin = 0, speedMax = 1;  // outward, in a random direction
    // Given at birth only when drag is 0. With drag it is the upward speed the particle settles
    // towards in Step, less whatever gravity takes off.
    float rise = 0;                    // upward speed added at birth
    float gravity = 0;                 // downward pull
    float drag = 0;                    // per second, slows the outward flight
    float spread = 0;                  // radius of the birth place around the origin
    float lift = 0;                    // height of the birth place over the origin
    float sizeStart = 0.5f, sizeEnd = 1;
    Color colorStart, colorEnd;
};

constexpr Color kFlameYellow{1, 0.88f, 0.35f, 0.95f};
// Alpha 0 at the end of life lets a particle fade out before Step removes it, instead of popping
// away.
constexpr Color kFlameRed{0.95f, 0.25f, 0.05f, 0};
constexpr Color kSmokeDark{0.2f, 0.18f, 0.17f, 0.85f};
constexpr Color kSmokeGone{0.42f, 0.4f, 0.38f, 0};
constexpr Color kDust{0.66f, 0.6f, 0.5f, 0.8f};
constexpr Color kDustGone{0.75f, 0.72f, 0.66f, 0};

// Emits 1 + 16 + 12 = 29 particles, under kMaxParticles. A table that went over the cap would lose
// particles from its last layers, since EmitBurst goes through them in order.
constexpr std::array kBlast{
    Layer{.burst = 1,
          .lifeMin = 0.12f,
          .lifeMax = 0.14f,
          .sizeStart = 2.2f,
          .sizeEnd = 3.0f,
          .colorStart = {1, 1, 0.75f, 0.9f},
          .colorEnd = {1, 0.6f, 0.2f, 0}},
    Layer{.burst = 16,
          .lifeMin = 0.2f,
          .lifeMax = 0.45f,
          .speedMin = 2,
          .speedMax = 4.5f,
          .rise = 1,
          .drag = 3,
          .spread = 0.2f,
          .sizeStart = 0.7f,
          .sizeEnd = 1.4f,
          .colorStart = kFlameYellow,
          .colorEnd = kFlameRed},
    Layer{.burst = 12,
          .lifeMin = 0.55f,
          .lifeMax = 1,
          .speedMin = 0.6f,
          .speedMax = 1.6f,
          .rise = 1.2f,
          .drag = 1.5f,
          .spread = 0.3f,
          .lift = 0.3f,
          .sizeStart = 0.7f,
          .sizeEnd = 2.2f,
          .colorStart = kSmokeDark,
          .colorEnd = kSmokeGone},
};
constexpr std::array kStoneHit{
    Layer{.burst = 6,
          .lifeMin = 0.15f,
          .lifeMax = 0.3f,
          .speedMin = 1.5f,
          .speedMax = 3,
          .drag = 3,
          .sizeStart = 0.4f,
          .sizeEnd = 0.8f,
          .colorStart = kFlameYellow,
          .colorEnd = kFlameRed},
    Layer{.burst = 10,
          .lifeMin = 0.5f,
          .lifeMax = 1,
          .speedMin = 0.8f,
          .speedMax = 2,
          .rise = 0.5f,
          .drag = 2,
          .spread = 0.2f,
          .sizeStart = 0.5f,
          .sizeEnd = 1.6f,
          .colorStart = kDust,
          .colorEnd = kDustGone},
};
constexpr std::array kDustCloud{
    Layer{.burst = 18,
          .lifeMin = 0.5f,
          .lifeMax = 1,
          .speedMin = 1,
          .speedMax = 2.5f,
          .rise = 0.4f,
          .drag = 1.8f,
          .spread = 0.8f,
          .sizeStart = 0.8f,
          .sizeEnd = 2.4f,
          .colorStart = {0.9f, 0.9f, 0.9f, 0.85f},
          .colorEnd = {1, 1, 1, 0}},
};
constexpr std::array kDeathPuff{
    Layer{.burst = 4,
          .lifeMin = 0.3f,
          .lifeMax = 0.5f,
          .speedMin = 0.2f,
          .speedMax = 0.6f,
          .rise = 0.6f,
          .lift = 0.6f,
          .sizeStart = 0.6f,
          .sizeEnd = 1.2f,
          .colorStart = {1, 1, 1, 0.95f},
          .colorEnd = {1, 1, 1, 0}},
    Layer{.burst = 12,
          .lifeMin = 0.6f,
          .lifeMax = 1,
          .speedMin = 0.6f,
          .speedMax = 1.6f,
          .rise = 0.8f,
          .drag = 2,
          .spread = 0.3f,
          .lift = 0.5f,
          .sizeStart = 0.5f,
          .sizeEnd = 1.6f,
          .colorStart = {0.82f, 0.82f, 0.84f, 0.9f},
          .colorEnd = {0.6f, 0.6f, 0.62f, 0}},
};
// At most about 22 * 0.9 + 6 * 2.4 = 34 particles are alive at a steady rate, which leaves room
// under kMaxParticles. The smoke layer has no drag, so it gets its whole rise at birth and keeps
// it.
constexpr std::array kFire{
    Layer{.rate = 22,
          .lifeMin = 0.45f,
          .lifeMax = 0.9f,
          .speedMin = 0.1f,
          .speedMax = 0.4f,
          .rise = 1.6f,
          .drag = 1,
          .spread = 0.45f,
          .sizeStart = 0.8f,
          .sizeEnd = 0.2f,
          .colorStart = kFlameYellow,
          .colorEnd = {0.9f, 0.2f, 0.05f, 0.2f}},
    Layer{.rate = 6,
          .lifeMin = 1.6f,
          .lifeMax = 2.4f,
          .speedMin = 0.1f,
          .speedMax = 0.3f,
          .rise = 1.3f,
          .spread = 0.3f,
          .lift = 0.9f,
          .sizeStart = 0.6f,
          .sizeEnd = 2,
          .colorStart = {0.22f, 0.2f, 0.19f, 0.7f},
          .colorEnd = kSmokeGone},
};
constexpr std::array kSparkles{
    Layer{.burst = 14,
          .lifeMin = 0.5f,
          .lifeMax = 1,
          .speedMin = 1,
          .speedMax = 2,
          .rise = 1.5f,
          .drag = 1.5f,
          .spread = 0.4f,
          .sizeStart = 0.3f,
          .sizeEnd = 0.05f,
          .colorStart = {1, 1, 0.8f, 1},
          .colorEnd = {1, 0.85f, 0.4f, 0}},
};
constexpr std::array kMuzzleFlash{
    Layer{.burst = 5,
          .lifeMin = 0.3f,
          .lifeMax = 0.6f,
          .speedMin = 1.5f,
          .speedMax = 3,
          .drag = 4,
          .sizeStart = 0.4f,
          .sizeEnd = 0.7f,
          .colorStart = kFlameYellow,
          .colorEnd = kFlameRed},
    Layer{.burst = 3,
          .lifeMin = 0.7f,
          .lifeMax = 1,
          .speedMin = 0.3f,
          .speedMax = 0.8f,
          .rise = 0.6f,
          .drag = 2,
          .sizeStart = 0.3f,
          .sizeEnd = 0.9f,
          .colorStart = {0.5f, 0.48f, 0.45f, 0.7f},
          .colorEnd = kSmokeGone},
};
constexpr std::array kPuff{
    Layer{.burst = 10,
          .lifeMin = 0.5f,
          .lifeMax = 1,
          .speedMin = 0.6f,
          .speedMax = 1.5f,
          .rise = 0.6f,
          .drag = 2,
          .spread = 0.3f,
          .sizeStart = 0.5f,
          .sizeEnd = 1.4f,
          .colorStart = {0.9f, 0.9f, 0.9f, 0.85f},
          .colorEnd = {1, 1, 1, 0}},
};

// The spans point at constants with static storage, so they stay valid after the return. Puff
// leaves the switch to share the final return with any value outside the enum.
std::span<const Layer> LayersOf(ParticleLook look) {
    switch (look) {
        case ParticleLook::Blast:
            return kBlast;
        case ParticleLook::StoneHit:
            return kStoneHit;
        case ParticleLook::Dust:
            return kDustCloud;
        case ParticleLook::DeathPuff:
            return kDeathPuff;
        case ParticleLook::Fire:
            return kFire;
        case ParticleLook::Sparkles:
            return kSparkles;
        case ParticleLook::MuzzleFlash:
            return kMuzzleFlash;
        case ParticleLook::Puff:
            break;
    }
    return kPuff;
}

// Does not clamp `t`; the callers here pass values from 0 to 1.
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool Has(const std::string& lowered, std::string_view word) {
    return lowered.find(word) != std::string::npos;
}

}  // namespace

// The first match wins, so the order matters: "ground explosion" has to be tested before
// "explosion", or every such name would become a StoneHit. The words are lower case because the
// name is lowered first. `loop` counts only when no word matches.
ParticleLook LookForEffect(std::string_view objectName, bool loop) {
    std::string name(objectName);
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (Has(name, "ground explosion")) return ParticleLook::Blast;
    if (Has(name, "explosion")) return ParticleLook::StoneHit;
    if (Has(name, "fire") || Has(name, "flame")) return ParticleLook::Fire;
    if (Has(name, "death") || Has(name, "puff")) return ParticleLook::DeathPuff;
    if (Has(name, "dust")) return ParticleLook::Dust;
    if (Has(name, "sparkle") || Has(name, "spawn")) return ParticleLook::Sparkles;
    if (Has(name, "muzzle") || Has(name, "flash")) return ParticleLook::MuzzleFlash;
    return loop ? ParticleLook::Fire : ParticleLook::Puff;
}

void ParticleSimulation::Start(ParticleLook look, bool loop, float duration, std::uint32_t seed,
                               Color tint) {
    look_ = look;
    loop_ = loop;
    burstDone_ = false;
    // The floor keeps burst lives above 0, because Emit multiplies them by this duration.
    duration_ = std::max(duration, 0.01f);
    elapsed_ = 0;
    tint_ = tint;
    state_ = seed ? seed : 0x9E3779B9u;  // the generator is stuck at 0
    particles_.clear();
    // One entry per layer of the new look, as EmitSteadily indexes this by layer. Zeroing it drops
    // fractions owed by the previous run.
    owed_.assign(LayersOf(look).size(), 0.0f);
}

void ParticleSimulation::Step(float seconds, const Vec3& origin, float scale, bool emitting) {
    seconds = std::max(seconds, 0.0f);
    // Kept for SpriteOf, so the size of particles already in flight follows the latest scale,
    // while their speed and birth place used the scale at birth.
    scale_ = scale;
    // Born first and aged with the step, so a burst's particles are all gone
    // once its duration has passed.
    if (emitting && !loop_ && !burstDone_) EmitBurst(origin, scale);
    if (emitting && loop_) EmitSteadily(seconds, origin, scale);
    std::span<const Layer> layers = LayersOf(look_);
    for (Particle& p : particles_) {
        const Layer& layer = layers[std::size_t(p.layer)];
        p.age += seconds;
        // Drag pulls the velocity towards `rise` upwards; gravity pulls down.
        p.velocity *= std::max(0.0f, 1 - layer.drag * seconds);
        // With drag 2, rise 0.8, no gravity and a 0.1 s step at scale 1, a speed of 0.8 becomes
        // 0.64 + 0.16 = 0.8, so it holds there. The floor at 0 above stops a step longer than 1 /
        // drag from reversing the flight.
        p.velocity.y += (layer.rise * layer.drag - layer.gravity) * seconds * scale;
        p.position += p.velocity * seconds;
    }
    // Runs after ageing, so SpriteOf is not asked to draw a particle past its life from the list.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    elapsed_ += seconds;
}

void ParticleSimulation::EmitBurst(const Vec3& origin, float scale) {
    burstDone_ = true;
    std::span<const Layer> layers = LayersOf(look_);
    for (int i = 0; i < int(layers.size()); ++i)
        for (int k = 0; k < layers[std::size_t(i)].burst; ++k) Emit(i, origin, scale);
}

void ParticleSimulation::EmitSteadily(float seconds, const Vec3& origin, float scale) {
    std::span<const Layer> layers = LayersOf(look_);
    for (int i = 0; i < int(layers.size()); ++i) {
        // Carries the fraction between steps, so the rate does not depend on the frame rate. At 22
        // a second and 1/60 s steps the debt grows by about 0.37, the third step reaches 1.1, one
        // particle is born and 0.1 remains. The debt is paid even when Emit refuses for lack of
        // room, so no backlog builds up.
        float& owed = owed_[std::size_t(i)];
        owed += layers[std::size_t(i)].rate * seconds;
        for (; owed >= 1; owed -= 1) Emit(i, origin, scale);
    }
}

void ParticleSimulation::Emit(int layerIndex, const Vec3& origin, float scale) {
    // A full system drops the new particle and makes no random draws for it.
    if (int(particles_.size()) >= kMaxParticles) return;
    const Layer& layer = LayersOf(look_)[std::size_t(layerIndex)];
    // A direction in the upper half of the sphere: effects burst off the ground.
    Vec3 direction{Random01() * 2 - 1, Random01(), Random01() * 2 - 1};
    // Braces evaluate the three draws above from left to right, so the sequence is the same with
    // every compiler. A nearly zero vector has no usable direction and becomes straight up.
    float length = glm::length(direction);
    direction = length > 1e-4f ? direction / length : kUp;
    Particle p;
    p.layer = layerIndex;
    // The offset lies along the flight direction, so a particle starts on its own outward path.
    // One draw per statement here keeps the order fixed: place, speed, then life.
    p.position = origin + (direction * (layer.spread * Random01()) + kUp * layer.lift) * scale;
    p.velocity = direction * Mix(layer.speedMin, layer.speedMax, Random01()) * scale;
    // Without drag the rise term in Step is 0, so the rise must be given here; with drag, Step
    // builds it up.
    p.velocity.y += layer.drag > 0 ? 0 : layer.rise * scale;
    float life = Mix(layer.lifeMin, layer.lifeMax, Random01());
    // Table lives are seconds for a loop and fractions of the duration for a burst: 0.55 with a
    // duration of 2 gives 1.1 s. The cap at 1 keeps a burst particle from outliving the burst.
    p.life = loop_ ? life : std::min(life, 1.0f) * duration_;
    particles_.push_back(p);
}

bool ParticleSimulation::over() const {
    // burstDone_ tells a finished burst from one that has not emitted yet, as both have no
    // particles.
    return !loop_ && burstDone_ && particles_.empty();
}

ParticleSprite ParticleSimulation::SpriteOf(const Particle& particle) const {
    const Layer& layer = LayersOf(look_)[std::size_t(particle.layer)];
    // A life of 0 counts as finished, which avoids dividing by it.
    float t = particle.life > 0 ? std::clamp(particle.age / particle.life, 0.0f, 1.0f) : 1;
    // Halfway through life this is 0.75, so a size going from 0.5 to 1.6 is already 1.325. Colour
    // uses the plain `t` and fades evenly.
    float eased = 1 - (1 - t) * (1 - t);  // puffs grow fast, then settle
    return {particle.position, Mix(layer.sizeStart, layer.sizeEnd, eased) * scale_,
            Times(Mix(layer.colorStart, layer.colorEnd, t), tint_)};
}

// xorshift32: small, fast, and the same on every machine.
float ParticleSimulation::Random01() {
    // Each of the three steps can be undone, so a nonzero state never turns into 0.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, below 1.
    // Converting all 32 bits could round up to 1.
    return float(state_ >> 8) * (1.0f / 16777216.0f);
}

}  // namespace ww
