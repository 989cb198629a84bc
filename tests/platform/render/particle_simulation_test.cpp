// The window's particle simulator: bursts end within their duration, loops
// keep burning until stopped, the look follows the effect's name, and the
// same seed gives the same particles.
#include "platform/render/particle_simulation.h"

#include <gtest/gtest.h>

namespace ww::test {
namespace {

// One frame at 60 frames per second, in seconds. It is the step length everywhere here, and also
// the small margin that carries a run past an exact duration.
constexpr float kFrame = 1.0f / 60;

// Steps `seconds` worth of frames; returns the most particles seen alive at once.
std::size_t RunFor(ParticleSimulation& simulation, float seconds, bool emitting = true,
                   Vec3 origin = {0, 0, 0}) {
    // The peak is kept rather than the final count, because particles seen early may have died by
    // the last step. The origin stays fixed for the whole run, and 0.5 seconds comes to about 30
    // steps, give or take one from rounding in the float sum.
    std::size_t most = 0;
    for (float t = 0; t < seconds; t += kFrame) {
        simulation.Step(kFrame, origin, 1, emitting);
        most = std::max(most, simulation.particles().size());
    }
    return most;
}

// One look with the length of its burst in seconds; the length is given to Start and also sets how
// long the test runs.
struct BurstCase {
    ParticleLook look;
    float duration;
};

class Burst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(Burst, ShowsParticlesAndIsOverOnceItsDurationHasPassed) {
    ParticleSimulation simulation;
    // The second argument turns looping off, and the fixed seed makes a failure repeatable.
    simulation.Start(GetParam().look, false, GetParam().duration, 7);
    // Half the duration is run first, so a MuzzleFlash of 0.3 is stepped for 0.15 seconds. Only
    // the peak has to be above zero; the particles may already be gone at the halfway point.
    std::size_t most = RunFor(simulation, GetParam().duration * 0.5f);
    EXPECT_GT(most, 0u);
    EXPECT_FALSE(simulation.over());
    // The extra frame makes up for rounding, since the summed steps could otherwise stop just
    // short of the full duration and leave the burst unfinished.
    RunFor(simulation, GetParam().duration * 0.5f + kFrame);
    EXPECT_TRUE(simulation.particles().empty());
    EXPECT_TRUE(simulation.over());
}

// Fire is not in this list; the loop tests below cover it.
INSTANTIATE_TEST_SUITE_P(Looks, Burst,
                         ::testing::Values(BurstCase{ParticleLook::Blast, 1.5f},
                                           BurstCase{ParticleLook::StoneHit, 1},
                                           BurstCase{ParticleLook::DeathPuff, 1.2f},
                                           BurstCase{ParticleLook::Dust, 1.5f},
                                           BurstCase{ParticleLook::Sparkles, 1},
                                           BurstCase{ParticleLook::MuzzleFlash, 0.3f},
                                           BurstCase{ParticleLook::Puff, 0.5f}));

TEST(ParticleLoop, KeepsEmittingWhileOnAndDiesOutOnceStopped) {
    ParticleSimulation simulation;
    simulation.Start(ParticleLook::Fire, true, 1, 11);
    // Five seconds is five times the duration given to Start, so a loop that treated the duration
    // as its end would be empty by now.
    RunFor(simulation, 5);
    // Long after a burst would have ended, the fire still burns and is capped.
    EXPECT_GT(simulation.particles().size(), 10u);
    EXPECT_LE(simulation.particles().size(), std::size_t(ParticleSimulation::kMaxParticles));
    EXPECT_FALSE(simulation.over());
    // With emitting off the simulation is still stepped, because living particles have to age and
    // die; only new ones stop.
    RunFor(simulation, 4, false);  // longer than the longest smoke's life
    EXPECT_TRUE(simulation.particles().empty());
}

TEST(ParticleLoop, FlamesAndSmokeRiseFromTheFire) {
    ParticleSimulation simulation;
    // An origin away from zero shows that particles are placed relative to the emitter, and the
    // heights below are measured from its y.
    const Vec3 origin{4, 1, -2};
    simulation.Start(ParticleLook::Fire, true, 1, 3);
    RunFor(simulation, 3, true, origin);
    float meanHeight = 0;
    for (const Particle& p : simulation.particles()) meanHeight += p.position.y - origin.y;
    // If there were no particles this would be 0 divided by 0, and the resulting NaN fails the
    // comparison below, so an empty fire cannot pass.
    meanHeight /= float(simulation.particles().size());
    EXPECT_GT(meanHeight, 0.5f);
}

TEST(ParticleBurst, FadesOutTowardsTheEndOfItsLife) {
    ParticleSimulation simulation;
    simulation.Start(ParticleLook::DeathPuff, false, 1.2f, 5);
    // A single step is taken so that the alpha is read close to the particles' birth.
    simulation.Step(kFrame, {0, 0, 0}, 1, true);
    float startAlpha = 0;
    for (const Particle& p : simulation.particles())
        startAlpha = std::max(startAlpha, simulation.SpriteOf(p).color.a);
    // With the first step this reaches about 0.92 of 1.2 seconds: late enough to have faded, early
    // enough for some particles to be alive.
    RunFor(simulation, 0.9f);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(simulation.particles().empty());
    for (const Particle& p : simulation.particles())
        EXPECT_LT(simulation.SpriteOf(p).color.a, startAlpha * 0.5f);
}

TEST(ParticleBurst, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
    // Each call builds its own simulator, so nothing carries over between calls and the seed is
    // the only thing that differs.
    auto positions = [](std::uint32_t seed) {
        ParticleSimulation simulation;
        simulation.Start(ParticleLook::Blast, false, 1.5f, seed);
        RunFor(simulation, 0.2f);
        std::vector<Vec3> out;
        for (const Particle& p : simulation.particles()) out.push_back(p.position);
        return out;
    };
    // Whole vectors are compared, so the number of particles and their order must agree as well as
    // the positions.
    EXPECT_EQ(positions(42), positions(42));
    EXPECT_NE(positions(42), positions(43));
}

TEST(ParticleBurst, ATintColoursEveryParticle) {
    ParticleSimulation simulation;
    // The tint is pure red: green must come out as exactly 0, while red above 0 rules out a sprite
    // that is simply black.
    simulation.Start(ParticleLook::Dust, false, 1.5f, 9, Color{1, 0, 0, 1});
    simulation.Step(kFrame, {0, 0, 0}, 1, true);
    ASSERT_FALSE(simulation.particles().empty());
    for (const Particle& p : simulation.particles()) {
        EXPECT_EQ(simulation.SpriteOf(p).color.g, 0);
        EXPECT_GT(simulation.SpriteOf(p).color.r, 0);
    }
}

TEST(ParticleBurst, ANotEmittingSystemShowsNothing) {
    ParticleSimulation simulation;
    simulation.Start(ParticleLook::Blast, false, 1.5f, 1);
    // Emission is off from the first step, so the burst never gets a chance to create a particle.
    RunFor(simulation, 1, false);
    EXPECT_TRUE(simulation.particles().empty());
}

// An effect's name and loop flag with the look they must give. The flag decides for a name that
// says nothing: "Something" gives Fire when looping and Puff when not.
struct NameCase {
    const char* name;
    bool loop;
    ParticleLook look;
};

class EffectNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EffectNames, PickTheLook) {
    EXPECT_EQ(LookForEffect(GetParam().name, GetParam().loop), GetParam().look) << GetParam().name;
}

// Some names share a word but need different looks, such as "Ground explosion" and "Small
// explosion", so a match on the shared word alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Names, EffectNames,
    ::testing::Values(NameCase{"Ground explosion", false, ParticleLook::Blast},
                      NameCase{"Small explosion", false, ParticleLook::StoneHit},
                      NameCase{"Death puff", false, ParticleLook::DeathPuff},
                      NameCase{"Fire 3", true, ParticleLook::Fire},
                      NameCase{"Wall dust", false, ParticleLook::Dust},
                      NameCase{"Wall repair sparkles", false, ParticleLook::Sparkles},
                      NameCase{"Spawn soldier particles", false, ParticleLook::Sparkles},
                      NameCase{"Muzzle flash", false, ParticleLook::MuzzleFlash},
                      NameCase{"Something", true, ParticleLook::Fire},
                      NameCase{"Something", false, ParticleLook::Puff}));

}  // namespace
}  // namespace ww::test
