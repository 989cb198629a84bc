/*
 * Checks when work posted to FrameQueue runs. With an engine, work waits for the next frame and
 * runs in the order posted; without one, it runs at once. Each piece of work is posted with an
 * owner held by shared_ptr, and it is dropped if that owner is gone by the time it would run.
 */
#include "platform/services/frame_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using FrameQueueTest = test::EngineTest;

// Posts from its Update, the way game code asks a service during a frame.
class Asker : public Component {
public:
    // Must be set before the first Step, because Update writes through it without checking.
    std::vector<std::string>* calls = nullptr;
    // Lives as long as the component, so the posted lambda, which uses `this`, is dropped if the
    // component is destroyed first.
    std::shared_ptr<int> owner = std::make_shared<int>();
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        calls->push_back("asked in frame " + std::to_string(Engine::current().frameIndex()));
        FrameQueue::Post(owner, [this] {
            calls->push_back("answered in frame " + std::to_string(Engine::current().frameIndex()));
        });
    }
};

TEST_F(FrameQueueTest, WorkRunsAtTheNextFrameInTheOrderPosted) {
    auto owner = std::make_shared<int>();
    std::vector<std::string> calls;
    // The name is captured by value because the loop variable changes before the work runs; the
    // list is captured by reference and outlives both frames.
    for (const char* name : {"a", "b", "c"})
        FrameQueue::Post(owner, [&calls, name] { calls.push_back(name); });
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    Step();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FrameQueueTest, WorkPostedDuringAFrameWaitsForTheNextOne) {
    std::vector<std::string> calls;
    GameObject::Create("asker")->AddComponent<Asker>()->calls = &calls;
    Step(3);
    // Three frames are stepped, so an answer given twice would show up as an extra line.
    EXPECT_EQ(calls, (std::vector<std::string>{"asked in frame 1", "answered in frame 2"}));
}

TEST_F(FrameQueueTest, WorkPostedByWorkRunsOneFrameLater) {
    auto owner = std::make_shared<int>();
    std::vector<int> frames;
    // A named std::function, so that the work can post itself again. It stops after three runs,
    // and the five frames stepped leave room to notice a fourth.
    std::function<void()> again = [&] {
        frames.push_back(engine->frameIndex());
        if (frames.size() < 3) FrameQueue::Post(owner, again);
    };
    FrameQueue::Post(owner, again);
    Step(5);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST_F(FrameQueueTest, WorkOfAGoneOwnerIsDropped) {
    auto kept = std::make_shared<int>();
    auto gone = std::make_shared<int>();
    std::vector<std::string> calls;
    FrameQueue::Post(gone, [&] { calls.push_back("gone"); });
    FrameQueue::Post(kept, [&] { calls.push_back("kept"); });
    // This was the last reference, so the queue must not keep the owner alive by itself.
    gone.reset();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST_F(FrameQueueTest, WorkDiesWithTheEngineItWasQueuedIn) {
    auto owner = std::make_shared<int>();
    int runs = 0;
    FrameQueue::Post(owner, [&] { ++runs; });
    // The old engine is destroyed before the new one is made; the work must go with it and not run
    // in the new engine's frames.
    engine.reset();
    engine = std::make_unique<Engine>();
    Step(2);
    EXPECT_EQ(runs, 0);
}

// No engine fixture here. The inner work must wait until the outer has returned instead of running
// nested inside it, so "outer ends" comes before "inner".
TEST(FrameQueueWithoutEngine, RunsAtOnceAndWorkPostedByWorkRunsAfterIt) {
    auto owner = std::make_shared<int>();
    std::vector<std::string> calls;
    FrameQueue::Post(owner, [&] {
        calls.push_back("outer begins");
        FrameQueue::Post(owner, [&] { calls.push_back("inner"); });
        calls.push_back("outer ends");
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"outer begins", "outer ends", "inner"}));
}

}  // namespace
}  // namespace ww
