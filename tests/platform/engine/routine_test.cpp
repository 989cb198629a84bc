/*
 * Checks how coroutines started on a component wait, nest, stop and end with their host. Each test
 * starts routines that append to a log after their wait, advances frames with Step or StepSeconds,
 * then compares the log and the engine's count of live routines. A count of zero matters as much
 * as the log, since it shows that ended or stopped routines were let go. The final test leaves the
 * engine out and looks at where routine frames are placed in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Adds no behaviour, it is just a component that routines can be started on.
class Host : public Component {};

class RoutineTest : public test::EngineTest {
protected:
    // Runs while the fixture is being constructed, after its EngineTest base, so the base must
    // already have an engine in place by then.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;

    // Both parameters are taken by value, so the coroutine's frame owns them and they outlive the
    // caller's temporaries across the wait.
    Routine Mark(std::string what, WaitAwaiter wait) {
        co_await std::move(wait);
        log.push_back(what);
    }
};

struct TimedCase {
    float timeScale;
    bool realtime;
    float seconds;
    // For game time this is seconds / timeScale * 60, so 1 second at scale 0.5 takes 120 frames.
    // For real time the scale drops out and it stays 60.
    int framesUntilDone;  // at 60 frames per real second
};

class TimedWaitTest : public RoutineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaitTest, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
    const TimedCase& c = GetParam();
    Time::timeScale = c.timeScale;
    host->StartCoroutine(
        Mark("done", c.realtime ? WaitForSecondsRealtime(c.seconds) : WaitForSeconds(c.seconds)));
    // Stops one frame short, so that a wait ending too early is caught as well as one ending too
    // late.
    Step(c.framesUntilDone - 1);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(engine->routineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimedWaitTest,
                         ::testing::Values(TimedCase{1.0f, false, 1.0f, 60},
                                           TimedCase{0.5f, false, 1.0f, 120},
                                           TimedCase{2.0f, false, 1.0f, 30},
                                           TimedCase{0.5f, true, 1.0f, 60},
                                           TimedCase{2.0f, true, 1.0f, 60}));

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    // The log comes in as a pointer parameter, which is copied into the coroutine's frame. With no
    // captures, a resumed routine needs nothing from the lambda object.
    auto counter = [](std::vector<std::string>* out) -> Routine {
        for (int i = 0; i < 3; ++i) {
            out->push_back(std::to_string(i));
            co_await NextFrame();
        }
    };
    host->StartCoroutine(counter(&log));
    EXPECT_EQ(log, std::vector<std::string>{"0"});
    Step();
    EXPECT_EQ(log.size(), 2u);
    // The first of these frames logs "2". The second resumes after the last wait, leaves the loop
    // and ends the routine, so the count drops to zero.
    Step(2);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesFinishBeforeTheirParentGoesOn) {
    // The closure holds the captures, not the coroutine's frame. It has to be a named variable
    // that lives until the routines have ended.
    auto child = [this](std::string name) -> Routine {
        log.push_back(name + " begins");
        co_await WaitForSeconds(0.5f);
        log.push_back(name + " ends");
    };
    auto parent = [&]() -> Routine {
        co_await child("first");
        co_await child("second");
        log.push_back("parent ends");
    };
    host->StartCoroutine(parent());
    StepSeconds(0.5f);
    // "second begins" is already there, so the parent goes on in the same frame in which its first
    // child ends, without losing one in between.
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "second begins"}));
    StepSeconds(0.5f);
    EXPECT_EQ(log.back(), "parent ends");
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, StoppingByHandleAndStopAll) {
    auto a = host->StartCoroutine(Mark("a", WaitForSeconds(0.1f)));
    host->StartCoroutine(Mark("b", WaitForSeconds(0.1f)));
    host->StartCoroutine(Mark("c", WaitForSeconds(0.1f)));
    // Stops one routine by its handle. The two others on the same host must still finish.
    host->StopCoroutine(a);
    StepSeconds(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    host->StartCoroutine(Mark("d", WaitForSeconds(0.1f)));
    host->StartCoroutine(Mark("e", NextFrame()));
    // Called before any Step, so neither "d" nor "e" gets past its wait and the log keeps its two
    // entries.
    host->StopAllCoroutines();
    StepSeconds(0.2f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostEndsItsRoutines) {
    host->StartCoroutine(Mark("deactivated", NextFrame()));
    host->gameObject()->SetActive(false);
    Step();
    // Activating the host again must not revive the routine: it was ended, not paused.
    host->gameObject()->SetActive(true);
    Step();
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(Mark("destroyed", WaitForSeconds(0.1f)));
    Destroy(other->gameObject());  // gone at the end of this frame, before the wait is over
    StepSeconds(0.2f);
    host->StartCoroutine(Mark("disabled", NextFrame()));
    // Disables just the component while its object stays active, and that alone ends the routine
    // too.
    host->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnHost) {
    auto selfDisabling = [this]() -> Routine {
        co_await NextFrame();
        // The routine is running while its host goes inactive, so it can't be torn down on the
        // spot. It ends at its next wait instead.
        host->gameObject()->SetActive(false);
        log.push_back("after deactivation");  // this segment still finishes
        co_await NextFrame();
        log.push_back("never");
    };
    host->StartCoroutine(selfDisabling());
    // One frame reaches the deactivation. The other two would bring out "never" if the routine
    // were still alive.
    Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"after deactivation"});
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveHostIsRefused) {
    LogCapture capture;
    host->gameObject()->SetActive(false);
    // A refused start returns a handle that tests false, besides logging the error.
    EXPECT_FALSE(host->StartCoroutine(Mark("x", NextFrame())));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrameAndEndOfFrameRunsAfterLateUpdate) {
    int checks = 0;
    bool open = false;
    host->StartCoroutine(Mark("until", WaitUntil([&] {
                                  ++checks;
                                  return open;
                              })));
    Step(3);
    // Three frames give exactly three checks, so starting the routine doesn't test the condition
    // by itself.
    EXPECT_EQ(checks, 3);
    open = true;
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"until"});

    struct Late : Component {
        std::vector<std::string>* out;
        void LateUpdate() override { out->push_back("late"); }
    };
    // The pointer is set after AddComponent, which is early enough because it isn't used before
    // the first LateUpdate.
    GameObject::Create("late")->AddComponent<Late>()->out = &log;
    Step();  // Late starts
    log.clear();
    host->StartCoroutine(Mark("end of frame", EndOfFrame()));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end of frame"}));
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

Routine Pause(int* resumed) {
    co_await NextFrame();
    ++*resumed;
}
Routine Bigger(int* resumed) {
    char scratch[300] = {};
    // The array is used again after this wait, so it has to be kept in the coroutine's frame. That
    // makes the frame larger than the one of Pause.
    co_await NextFrame();
    *resumed += scratch[0] + 1;
}

// A routine's frame goes back to a free list of its size when it ends, and
// the next routine of that size gets it again; other sizes keep their own.
// (Under the address sanitizer every frame goes to the heap instead.)
TEST(RoutineFrames, AnEndedRoutinesFrameIsReusedBySameSizedRoutines) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "frames are not pooled under the address sanitizer";
#endif
    int resumed = 0;
    void* first = nullptr;
    {
        Routine r = Pause(&resumed);
        // Kept for comparison only. The routine ends with the block, and the address must not be
        // followed afterwards.
        first = r.handle().address();
    }
    Routine same = Pause(&resumed);
    EXPECT_EQ(same.handle().address(), first);
    Routine another = Pause(&resumed);
    EXPECT_NE(another.handle().address(), first) << "a frame in use is not handed out twice";
    Routine bigger = Bigger(&resumed);
    EXPECT_NE(bigger.handle().address(), first);
    // No routine was resumed past its wait, so the reuse seen above comes from dropping routines,
    // not from running them to the end.
    EXPECT_EQ(resumed, 0);
}

}  // namespace
}  // namespace ww
