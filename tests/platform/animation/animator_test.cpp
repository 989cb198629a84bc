#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "animation_test_support.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using test::ControllerFrom;
using test::EventRecorder;

// A troop-like controller: a looping "Idle", a one-shot "Shot" that falls back
// to "Idle", a looping "Hit" reached by trigger from "Idle" only, and "Any"
// reached from every state.
constexpr std::string_view kTroop = R"({
  "version": 1,
  "defaultState": "Idle",
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true,
     "events": [{"time": 0.25, "method": "Tick"}]},
    {"name": "shot", "length": 1.2,
     "events": [{"time": 0.7, "method": "Shot"}, {"time": 1.2, "method": "Done"}]},
    {"name": "hit", "length": 0.5, "loop": true},
    {"name": "any", "length": 2.0, "loop": true}
  ],
  "states": [
    {"name": "Idle", "clip": "idle"},
    {"name": "Shot", "clip": "shot", "next": "Idle"},
    {"name": "Hit", "clip": "hit"},
    {"name": "Any", "clip": "any"}
  ],
  "triggers": [
    {"name": "Throw", "from": "Idle", "to": "Hit"},
    {"name": "Panic", "to": "Any"}
  ]
})";

class AnimatorTest : public test::EngineTest {
protected:
    void SetUp() override { Time::timeScale = 1; }

    Animator* MakeAnimator(std::string_view text, const std::string& name = "unit") {
        GameObject* o = GameObject::Create(name);
        recorder = o->AddComponent<EventRecorder>();
        recorder->log = &events;
        Animator* a = o->AddComponent<Animator>();
        a->controller = ControllerFrom(text);
        return a;
    }

    std::vector<std::string> events;
    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlaysAtOnce) {
    Animator* a = MakeAnimator(kTroop);
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
    Step(15, 0.02f);  // 0.3 s
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4f);

    a->Play("Idle");  // the state already playing keeps its time
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4f);
    a->Play("Shot");
    EXPECT_TRUE(a->IsInState("Shot"));
    EXPECT_FALSE(a->IsInState("Idle"));
    EXPECT_EQ(a->normalizedTime(), 0.0f);
    Step(30, 0.02f);  // 0.6 s of 1.2
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    a->Play("Shot", 0.25f);  // an explicit time restarts the state there
    EXPECT_NEAR(a->clipTime(), 0.3, 1e-6);

    LogCapture capture;
    a->Play("Nowhere");
    a->Play("Nowhere");
    EXPECT_TRUE(a->IsInState("Shot"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("test.animation.json: no state \"Nowhere\" to play"));
}

TEST_F(AnimatorTest, AOneShotStateEndsInItsNextStateAndLoopsCount) {
    Animator* a = MakeAnimator(kTroop);
    a->Play("Shot");
    Step(59, 0.02f);  // 1.18 s
    EXPECT_TRUE(a->IsInState("Shot"));
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Shot"}));
    Step(2, 0.02f);  // 1.22 s: 0.02 s into Idle
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_NEAR(a->clipTime(), 0.02, 1e-4);
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Shot", "unit:Done"}));
    Step(125, 0.02f);  // 2.5 s more of Idle, a loop: two whole loops and a half
    EXPECT_NEAR(a->normalizedTime(), 2.52f, 1e-3f);
}

TEST_F(AnimatorTest, TriggersMoveFromTheirStateOrFromAnyAndWaitUntilTheyApply) {
    Animator* a = MakeAnimator(kTroop);
    a->Play("Shot");
    a->SetTrigger("Throw");  // leads from Idle only: it waits
    Step();
    EXPECT_TRUE(a->IsInState("Shot"));
    EXPECT_TRUE(a->IsTriggerSet("Throw"));
    a->Play("Idle");
    Step(1, 0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    EXPECT_FALSE(a->IsTriggerSet("Throw"));
    EXPECT_NEAR(a->clipTime(), 0.1, 1e-6) << "the new state plays from the frame it is entered";

    a->SetTrigger("Throw");  // Hit has no Throw transition
    a->ResetTrigger("Throw");
    a->Play("Idle");
    Step();
    EXPECT_TRUE(a->IsInState("Idle"));

    a->SetTrigger("Panic");  // any state
    Step();
    EXPECT_TRUE(a->IsInState("Any"));

    LogCapture capture;
    a->SetTrigger("Nothing");
    EXPECT_FALSE(a->IsTriggerSet("Nothing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "test.animation.json: no trigger \"Nothing\""));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndFiresNothing) {
    Animator* a = MakeAnimator(kTroop);
    Step(6, 0.02f);  // 0.12 s
    a->SetEnabled(false);
    Step(60, 0.02f);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(a->clipTime(), 0.12, 1e-5);
    a->SetTrigger("Throw");  // waits for the animator too
    Step();
    EXPECT_TRUE(a->IsInState("Idle"));
    a->ResetTrigger("Throw");

    a->SetEnabled(true);
    Step(10, 0.02f);  // 0.32 s: passes the Tick at 0.25
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Tick"}));

    a->gameObject()->SetActive(false);  // an inactive object's animator is still too
    Step(100, 0.02f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AnimatorTest, AnEventThatDisablesTheAnimatorStopsItThereAndFiresOnceOnly) {
    Animator* a = MakeAnimator(R"({"version": 1, "defaultState": "s",
        "clips": [{"name": "c", "length": 1.0, "loop": true,
                   "events": [{"time": 0.2, "method": "Stop"}, {"time": 0.4, "method": "After"}]}],
        "states": [{"name": "s", "clip": "c"}]})");
    recorder->then = [a](const std::string& method) {
        if (method == "Stop") a->SetEnabled(false);
    };
    Step(1, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Stop"}));
    EXPECT_NEAR(a->clipTime(), 0.2, 1e-6);
    recorder->then = nullptr;
    a->SetEnabled(true);
    Step(1, 0.5f);  // 0.2 -> 0.7: Stop is behind the head, After is passed
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Stop", "unit:After"}));
}

TEST_F(AnimatorTest, APlayFromAnEventTakesOverAndEndsTheFrame) {
    // As the ballista does when its target left: Shot() plays Idle again.
    Animator* a = MakeAnimator(kTroop);
    recorder->then = [a](const std::string& method) {
        if (method == "Shot") a->Play("Idle");
    };
    a->Play("Shot");
    Step(1, 1.0f);  // passes Shot at 0.7; Done at 1.2 is never reached
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Shot"}));
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(a->clipTime(), 0.0);
    Step(1, 0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Shot", "unit:Tick"}));
}

TEST_F(AnimatorTest, ALongFrameFiresEveryPassInTimeOrderAcrossWrapsAndStates) {
    Animator* a = MakeAnimator(R"({"version": 1, "defaultState": "once",
        "clips": [
          {"name": "once", "length": 0.5,
           "events": [{"time": 0.5, "method": "End"}, {"time": 0.1, "method": "Begin", "argument": "x"}]},
          {"name": "loop", "length": 1.0, "loop": true,
           "events": [{"time": 0.7, "method": "B"}, {"time": 0.2, "method": "A"},
                      {"time": 1.0, "method": "Wrap"}]}],
        "states": [{"name": "once", "clip": "once", "next": "loop"},
                   {"name": "loop", "clip": "loop"}]})");
    Step(1, 2.8f);  // once (0.5 s) then 2.3 s of the loop
    EXPECT_EQ(events,
              (std::vector<std::string>{"unit:Begin(x)", "unit:End", "unit:A", "unit:B",
                                        "unit:Wrap", "unit:A", "unit:B", "unit:Wrap", "unit:A"}));
    EXPECT_TRUE(a->IsInState("loop"));
    EXPECT_NEAR(a->normalizedTime(), 2.3f, 1e-4f);
}

// Frames of one length at one speed against the count of event moments the
// play head has passed, worked out from the total clip time alone.
struct FireCase {
    float length;
    bool loop;
    std::vector<float> events;
    float animatorSpeed;
    float stateSpeed;
    float timeScale;
    float frame;  // real seconds
    int frames;
};

// Named by its numbers: the default printing shows the vector's address,
// which changes from run to run.
void PrintTo(const FireCase& c, std::ostream* os) {
    *os << "length " << c.length << (c.loop ? " loop" : "") << ", " << c.events.size()
        << " events, speed " << c.animatorSpeed << "x" << c.stateSpeed << ", time scale "
        << c.timeScale << ", " << c.frames << " frames of " << c.frame << " s";
}

class EventFireTest : public AnimatorTest, public ::testing::WithParamInterface<FireCase> {};

int ExpectedFires(const FireCase& c, float event) {
    const double total = double(c.frame) * c.frames * c.timeScale * c.animatorSpeed * c.stateSpeed;
    if (!(total > event)) return 0;
    if (!c.loop) return 1;
    return int(std::floor((total - event) / c.length)) + 1;
}

TEST_P(EventFireTest, EachEventFiresOncePerPass) {
    const FireCase& c = GetParam();
    std::ostringstream json;
    json << R"({"version": 1, "defaultState": "s", "clips": [{"name": "c", "length": )" << c.length
         << R"(, "loop": )" << (c.loop ? "true" : "false") << R"(, "events": [)";
    for (std::size_t i = 0; i < c.events.size(); ++i)
        json << (i ? "," : "") << R"({"time": )" << c.events[i] << R"(, "method": "E)" << i
             << R"("})";
    json << R"(]}], "states": [{"name": "s", "clip": "c", "speed": )" << c.stateSpeed << "}]}";
    Animator* a = MakeAnimator(json.str());
    a->speed = c.animatorSpeed;
    Time::timeScale = c.timeScale;

    // The table keeps clear of moments that fall on a frame's end, where
    // rounding could decide either way.
    const double total = double(c.frame) * c.frames * c.timeScale * c.animatorSpeed * c.stateSpeed;
    for (float e : c.events)
        for (int k = 0; k < 1000; ++k)
            ASSERT_GT(std::abs(total - (e + double(k) * c.length)), 1e-3) << "bad case";

    Step(c.frames, c.frame);
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        const std::string name = "unit:E" + std::to_string(i);
        EXPECT_EQ(std::count(events.begin(), events.end(), name), ExpectedFires(c, c.events[i]))
            << name << " at " << c.events[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    FramesAndSpeeds, EventFireTest,
    ::testing::Values(
        // The enemy's blow: 1 s loop, Attack at 0.5.
        FireCase{1.0f, true, {0.5f}, 1, 1, 1, 1 / 60.f, 200},     // 3.33 s: 3 blows
        FireCase{1.0f, true, {0.5f}, 1, 1, 2, 1 / 60.f, 200},     // battle at 2x: 6.67 s
        FireCase{1.0f, true, {0.5f}, 1, 1, 0.5f, 1 / 60.f, 200},  // 1.67 s
        FireCase{1.0f, true, {0.5f}, 1, 1, 0, 1 / 60.f, 600},     // paused: none
        FireCase{1.0f, true, {0.5f}, 0, 1, 1, 1 / 60.f, 600},     // speed 0: none
        FireCase{1.0f, true, {0.5f}, 1.5f, 1, 1, 0.1f, 27},       // 4.05 s
        FireCase{1.0f, true, {0.5f}, 1, 1, 1, 0.7f, 10},          // frames longer than a loop
        FireCase{1.0f, true, {0.5f}, 1, 1, 1, 3.3f, 3},           // 9.9 s in three frames
        // Several events; one at the start, one at the very end of the loop.
        FireCase{0.8f, true, {0.0f, 0.3f, 0.8f}, 1, 1, 1, 0.05f, 33},     // 1.65 s
        FireCase{0.8f, true, {0.0f, 0.3f, 0.8f}, 1, 2.5f, 1, 0.05f, 33},  // state speed 2.5
        FireCase{0.8f, true, {0.0f, 0.3f, 0.8f}, 2, 1, 3, 0.25f, 7},      // 10.5 s
        // A clip that does not loop fires each event once at most.
        FireCase{1.2f, false, {0.7f, 1.2f}, 1, 1, 1, 1 / 60.f, 30},  // 0.5 s
        FireCase{1.2f, false, {0.7f, 1.2f}, 1, 1, 1, 1 / 60.f, 50},  // 0.83 s
        FireCase{1.2f, false, {0.7f, 1.2f}, 1, 1, 1, 0.13f, 40},     // long past the end
        FireCase{1.2f, false, {0.7f, 1.2f}, 1, 1, 2, 5.0f, 1}));

TEST_F(AnimatorTest, NegativeSpeedStandsStill) {
    Animator* a = MakeAnimator(kTroop);
    a->speed = -1;
    Step(30, 0.02f);
    EXPECT_EQ(a->clipTime(), 0.0);
    EXPECT_TRUE(events.empty());
}

TEST_F(AnimatorTest, AnUnhandledEventWarnsOncePerClipAndMethod) {
    constexpr std::string_view kText = R"({"version": 1, "defaultState": "s",
        "clips": [{"name": "c", "length": 1.0, "loop": true,
                   "events": [{"time": 0.1, "method": "IgnoredA"}, {"time": 0.2, "method": "IgnoredB"},
                              {"time": 0.3, "method": "Handled"}]},
                  {"name": "d", "length": 1.0, "loop": true,
                   "events": [{"time": 0.1, "method": "IgnoredA"}]}],
        "states": [{"name": "s", "clip": "c"}, {"name": "t", "clip": "d"}]})";
    Animator* a = MakeAnimator(kText, "first");
    // A second unit sharing the same controller, with nothing to receive events.
    Animator* b = GameObject::Create("second")->AddComponent<Animator>();
    b->controller = a->controller;
    LogCapture capture;
    Step(4, 1.0f);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);  // (c, IgnoredA), (c, IgnoredB), (c, Handled)
    EXPECT_TRUE(capture.Contains(
        "test.animation.json: clip \"c\": nothing on \"first\" handles the event \"IgnoredA\""));
    EXPECT_TRUE(capture.Contains(
        "test.animation.json: clip \"c\": nothing on \"second\" handles the event \"Handled\""));
    a->Play("t");
    Step(2, 1.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4);  // (d, IgnoredA) is a pair of its own
}

TEST_F(AnimatorTest, NamedHandlersAreCalledWhileTheirOwnerLives) {
    Animator* a = MakeAnimator(R"({"version": 1, "defaultState": "s",
        "clips": [{"name": "c", "length": 1.0, "loop": true,
                   "events": [{"time": 0.5, "method": "Throw", "argument": "far"}]}],
        "states": [{"name": "s", "clip": "c"}]})");
    GameObject* listener = GameObject::Create("listener");
    Component* owner = listener->AddComponent<EventRecorder>();
    std::vector<std::string> got;
    a->AddEventHandler("Throw", owner, [&](const std::string& arg) { got.push_back(arg); });
    a->AddEventHandler("Other", owner, [&](const std::string&) { got.push_back("other"); });
    Step(1, 1.0f);
    EXPECT_EQ(got, std::vector<std::string>{"far"});
    EXPECT_EQ(events, std::vector<std::string>{"unit:Throw(far)"});

    DestroyImmediate(listener);
    Step(1, 1.0f);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AnimatorTest, AReceiverDestroyedByAnEarlierEventOfTheFrameIsNotCalled) {
    for (bool immediate : {true, false}) {
        events.clear();
        Animator* a = MakeAnimator(R"({"version": 1, "defaultState": "s",
            "clips": [{"name": "c", "length": 1.0, "loop": true,
                       "events": [{"time": 0.2, "method": "Kill"}, {"time": 0.4, "method": "Later"}]}],
            "states": [{"name": "s", "clip": "c"}]})");
        GameObject* other = GameObject::Create("other");
        Component* otherOwner = other->AddComponent<EventRecorder>();
        std::vector<std::string> got;
        a->AddEventHandler("Kill", otherOwner, [&, immediate](const std::string&) {
            got.push_back("kill");
            if (immediate)
                DestroyImmediate(other);
            else
                Destroy(other);
        });
        a->AddEventHandler("Later", otherOwner,
                           [&](const std::string&) { got.push_back("later"); });
        Step(1, 0.5f);
        EXPECT_EQ(got, std::vector<std::string>{"kill"}) << "immediate " << immediate;
        EXPECT_EQ(events, (std::vector<std::string>{"unit:Kill", "unit:Later"}));
        EXPECT_EQ(GameObject::Find("other"), nullptr);
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimatorTest, AnEventFiresOnceTheHeadHasMovedBeyondItsMoment) {
    // Quarter seconds are exact in binary: the head lands on the moments.
    MakeAnimator(R"({"version": 1, "defaultState": "s",
        "clips": [{"name": "c", "length": 1.0, "loop": true,
                   "events": [{"time": 0.0, "method": "Start"}, {"time": 0.5, "method": "Half"}]}],
        "states": [{"name": "s", "clip": "c"}]})");
    Step(1, 0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"unit:Start"});
    Step(1, 0.25f);  // the head stands on 0.5
    EXPECT_EQ(events.size(), 1u);
    Step(1, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Start", "unit:Half"}));
    Step(1, 0.25f);  // the head stands on the wrap: the next pass has not begun
    EXPECT_EQ(events.size(), 2u);
    Step(1, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"unit:Start", "unit:Half", "unit:Start"}));
}

TEST_F(AnimatorTest, AnEventThatDestroysTheAnimatedObjectEndsTheFrameSafely) {
    struct Case {
        bool immediate;
    };
    for (Case c : {Case{true}, Case{false}}) {
        events.clear();
        Animator* a = MakeAnimator(R"({"version": 1, "defaultState": "s",
            "clips": [{"name": "c", "length": 1.0, "loop": true,
                       "events": [{"time": 0.2, "method": "Die"}, {"time": 0.2, "method": "Same"},
                                  {"time": 0.4, "method": "Later"}]}],
            "states": [{"name": "s", "clip": "c"}]})");
        GameObject* unit = a->gameObject();
        // A second receiver on the same object, after the first.
        EventRecorder* second = unit->AddComponent<EventRecorder>();
        second->log = &events;
        recorder->then = [unit, c](const std::string& method) {
            if (method != "Die") return;
            if (c.immediate)
                DestroyImmediate(unit);
            else
                Destroy(unit);
        };
        Step(1, 0.5f);
        EXPECT_EQ(events, std::vector<std::string>{"unit:Die"}) << "immediate " << c.immediate;
        EXPECT_EQ(GameObject::Find("unit"), nullptr);
    }
}

TEST_F(AnimatorTest, AControllerSetLaterStartsAtItsDefaultState) {
    Animator* a = GameObject::Create("late")->AddComponent<Animator>();
    EXPECT_EQ(a->GetCurrentStateName(), "");
    EXPECT_TRUE(a->SamplePose().empty());
    Step();
    LogCapture capture;
    a->Play("Idle");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animator on \"late\" has no controller"));
    a->controller = ControllerFrom(kTroop);
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
    a->Play("Shot");
    a->controller = ControllerFrom(kTroop);  // another controller starts over
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
}

}  // namespace
}  // namespace ww
