// A one-shot effect that switches its object off when its bursts are over,
// on game time, and starts over every time it is shown again.
#include "platform/render/self_ending_effect.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/render.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

// Shared fixture for the effect tests. Each test builds its effect through MakeEffect, then steps
// real seconds and reads activeSelf to see whether the object has switched itself off.
class SelfEndingEffectTest : public EngineTest {
protected:
    // An effect whose root bursts for `seconds` and, when given, a child that
    // bursts for `childSeconds`.
    GameObject* MakeEffect(float seconds, float childSeconds = 0, bool childLoops = false) {
        // The scope object lives until the function returns, so the durations, the loop flag and
        // the child are in place before it closes.
        BuildScope scope;
        GameObject* o = GameObject::Create("Effect");
        o->AddComponent<ParticleSystem>()->duration = seconds;
        // A looping child is wanted even with childSeconds at 0, so either argument is enough to
        // create it.
        if (childSeconds > 0 || childLoops) {
            auto* child =
                GameObject::Create("Sparks", &o->transform())->AddComponent<ParticleSystem>();
            child->duration = childSeconds;
            child->loop = childLoops;
        }
        o->AddComponent<SelfEndingEffect>();
        return o;
    }
};

TEST_F(SelfEndingEffectTest, PlaysWhenShownAndSwitchesOffWhenItsBurstIsOver) {
    GameObject* effect = MakeEffect(1);
    auto* particles = effect->GetComponent<ParticleSystem>();
    EXPECT_TRUE(particles->isPlaying());
    // The two steps bracket the one-second burst: still on at 0.9 s, off by 1.1 s.
    StepSeconds(0.9f);
    EXPECT_TRUE(effect->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(particles->isPlaying());
}

TEST_F(SelfEndingEffectTest, LastsAsLongAsItsLongestBurst) {
    GameObject* effect = MakeEffect(0.5f, 1.5f);
    // The lifetime is the longer of 0.5 and 1.5, not their sum of 2. The value 1.5 is exact in a
    // float, so plain equality works.
    EXPECT_EQ(effect->GetComponent<SelfEndingEffect>()->Lifetime(), 1.5f);
    EXPECT_TRUE(effect->transform()
                    .children()[0]
                    ->gameObject()
                    ->GetComponent<ParticleSystem>()
                    ->isPlaying());
    // At 1.3 s the root's own 0.5 s burst is long over, so only the child can be keeping the
    // object on. The next step reaches 1.6 s.
    StepSeconds(1.3f);
    EXPECT_TRUE(effect->activeSelf());
    StepSeconds(0.3f);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(SelfEndingEffectTest, ItsClockIsGameTime) {
    // The scale is static and outlives the effect, hence the reset on the last line. The checks
    // between are EXPECTs, which let the test run on to that reset even when they fail.
    Time::timeScale = 0.5f;
    GameObject* effect = MakeEffect(1);
    StepSeconds(1.5f);  // 0.75 s of game time
    EXPECT_TRUE(effect->activeSelf());
    // 2.1 real seconds in total make 1.05 s of game time, just past the burst.
    StepSeconds(0.6f);
    EXPECT_FALSE(effect->activeSelf());
    Time::timeScale = 1;
}

TEST_F(SelfEndingEffectTest, ShownAgainItStartsOverWithAFullClock) {
    GameObject* effect = MakeEffect(1);
    StepSeconds(0.7f);
    effect->SetActive(false);  // taken off early by someone else
    effect->SetActive(true);
    EXPECT_TRUE(effect->GetComponent<ParticleSystem>()->isPlaying());
    // A clock carried over from the first showing would stand at 1.4 s here and would have ended
    // the effect. The new one stands at 0.7 s, and the last step takes it to 1.1 s.
    StepSeconds(0.7f);
    EXPECT_TRUE(effect->activeSelf()) << "the first showing's clock must not end the second";
    StepSeconds(0.4f);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(SelfEndingEffectTest, ALoopingBurstNeverEndsByItself) {
    // Only the child loops. The root still has a finite one-second burst, so one looping system is
    // enough to leave the whole effect without a lifetime.
    GameObject* effect = MakeEffect(1, 0, true);
    EXPECT_FALSE(effect->GetComponent<SelfEndingEffect>()->Lifetime().has_value());
    StepSeconds(5);
    EXPECT_TRUE(effect->activeSelf());
}

}  // namespace
}  // namespace ww::test
