// Trigger and contact callbacks: exactly once, to both sides, promptly, per
// the collision matrix, and safe when handlers destroy or deactivate things.
#include <gtest/gtest.h>

#include "physics_helpers.h"

namespace ww {
namespace {

using namespace ww::test;
using CallbackTest = EngineTest;

struct Walker {
    GameObject* object;
    ContactLog* log;
};

// A capsule 0.5 wide walking along +x at 3 m/s from x = -5, through a gate
// trigger box 2 wide at the origin.
Walker MakeWalker(const std::string& name, bool withKinematicBody, int layer = 0) {
    GameObject* o = Place(name, {-5, 1, 0}, layer);
    AddCapsule(o, 0.25f, 2);
    if (withKinematicBody) o->AddComponent<Rigidbody>()->isKinematic = true;
    o->AddComponent<Mover>()->velocity = {3, 0, 0};
    return {o, o->AddComponent<ContactLog>()};
}

TEST_F(CallbackTest, WalkerThroughStaticTriggerEntersAndExitsOnceOnBothSides) {
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic rigidbody" : "moved by code");
        GameObject* gate = Place("gate", {0, 1, 0}, 0);
        AddBox(gate, {2, 4, 4}, true);
        auto* gateLog = gate->AddComponent<ContactLog>();
        Walker w = MakeWalker("walker", withBody);
        const int start = Time::frameCount;
        StepSeconds(4);
        ASSERT_EQ(gateLog->enters, std::vector<std::string>{"walker"});
        ASSERT_EQ(gateLog->exits, std::vector<std::string>{"walker"});
        EXPECT_EQ(w.log->enters, std::vector<std::string>{"gate"});
        EXPECT_EQ(w.log->exits, std::vector<std::string>{"gate"});
        // Prompt: the overlap starts at x = -1.25 and ends past x = 1.25,
        // which at 3 m/s and 60 frames a second is the steps of frames 76 and
        // 126 (a step sees the Updates of the frames before it).
        EXPECT_NEAR(gateLog->enterFrames[0] - start, 76, 1);
        EXPECT_NEAR(gateLog->exitFrames[0] - start, 126, 1);
        EXPECT_EQ(w.log->enterFrames, gateLog->enterFrames);
        EXPECT_EQ(w.log->exitFrames, gateLog->exitFrames);
        EXPECT_TRUE(w.log->collisions.empty()) << "static and kinematic solids do not collide";
        DestroyImmediate(gate);
        DestroyImmediate(w.object);
    }
}

// Enemies stand for a while (fighting at the wall) and then walk on; one
// that stood still must still meet the trigger it walks into, in the step it
// gets there, and leave it once.
TEST_F(CallbackTest, AWalkerThatStoodStillEntersAndLeavesLikeAnyOther) {
    GameObject* gate = Place("gate", {0, 1, 0}, 0);
    AddBox(gate, {2, 4, 4}, true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    Walker w = MakeWalker("walker", true);
    auto* mover = w.object->GetComponent<Mover>();
    mover->velocity = {0, 0, 0};
    StepSeconds(2);  // asleep by now
    EXPECT_TRUE(gateLog->enters.empty());
    mover->velocity = {3, 0, 0};
    const int start = Time::frameCount;
    StepSeconds(4);
    ASSERT_EQ(gateLog->enters, std::vector<std::string>{"walker"});
    ASSERT_EQ(gateLog->exits, std::vector<std::string>{"walker"});
    EXPECT_NEAR(gateLog->enterFrames[0] - start, 76, 1);
    EXPECT_NEAR(gateLog->exitFrames[0] - start, 126, 1);
    // Standing inside the trigger keeps the overlap: no exit, no second enter.
    w.object->transform().localPosition = {0, 1, 0};
    mover->velocity = {0, 0, 0};
    StepSeconds(2);
    EXPECT_EQ(gateLog->enters.size(), 2u);
    EXPECT_EQ(gateLog->exits.size(), 1u);
}

TEST_F(CallbackTest, MovingTriggerAgainstStaticSolidReports) {
    GameObject* wall = Place("wall", {0, 1, 0}, 0);
    AddBox(wall, {1, 2, 4});
    auto* wallLog = wall->AddComponent<ContactLog>();
    GameObject* probe = Place("probe", {-4, 1, 0}, 0);
    AddSphere(probe, 0.5f, true);
    probe->AddComponent<Mover>()->velocity = {4, 0, 0};
    auto* probeLog = probe->AddComponent<ContactLog>();
    StepSeconds(2.5f);
    EXPECT_EQ(probeLog->enters, std::vector<std::string>{"wall"});
    EXPECT_EQ(probeLog->exits, std::vector<std::string>{"wall"});
    EXPECT_EQ(wallLog->enters, std::vector<std::string>{"probe"});
    EXPECT_EQ(wallLog->exits, std::vector<std::string>{"probe"});
}

TEST_F(CallbackTest, StaticTriggerOverlappingStaticSolidStaysSilent) {
    GameObject* ground = Place("ground", {0, 0, 0}, 0);
    AddBox(ground, {10, 1, 10});
    GameObject* zone = Place("zone", {0, 0, 0}, 0);
    AddBox(zone, {2, 2, 2}, true);
    auto* log = zone->AddComponent<ContactLog>();
    Step(10);
    EXPECT_TRUE(log->enters.empty());
}

TEST_F(CallbackTest, CollisionMatrixSilencesIgnoredLayerPairs) {
    struct Case {
        int walkerLayer;
        bool ignore;
        std::size_t expectedEnters;
    } cases[] = {{9, false, 1}, {9, true, 0}, {10, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.walkerLayer << " " << c.ignore);
        Physics::IgnoreLayerCollision(8, 9, c.ignore);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), c.ignore);
        GameObject* gate = Place("gate", {0, 1, 0}, 8);
        AddBox(gate, {2, 4, 4}, true);
        auto* gateLog = gate->AddComponent<ContactLog>();
        Walker w = MakeWalker("walker", true, c.walkerLayer);
        StepSeconds(4);
        EXPECT_EQ(gateLog->enters.size(), c.expectedEnters);
        EXPECT_EQ(w.log->exits.size(), c.expectedEnters);
        DestroyImmediate(gate);
        DestroyImmediate(w.object);
    }
}

TEST_F(CallbackTest, IgnoringLayersAtRunTimeEndsAnOverlapAndRestoringStartsIt) {
    GameObject* zone = Place("zone", {0, 0, 0}, 8);
    AddBox(zone, {4, 4, 4}, true);
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* o = Place("inside", {0, 0, 0}, 9);
    AddSphere(o, 0.5f);
    o->AddComponent<Rigidbody>()->isKinematic = true;
    Step(3);
    ASSERT_EQ(log->enters.size(), 1u);
    Physics::IgnoreLayerCollision(8, 9);
    Step(3);
    EXPECT_EQ(log->exits.size(), 1u);
    Physics::IgnoreLayerCollision(8, 9, false);
    Step(3);
    EXPECT_EQ(log->enters.size(), 2u);
}

TEST_F(CallbackTest, DeactivatedInsideTriggerLeavesWithoutExitAndReentersOnReturn) {
    GameObject* zone = Place("zone", {0, 0, 0}, 0);
    AddBox(zone, {4, 4, 4}, true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* o = Place("visitor", {0, 0, 0}, 0);
    AddSphere(o, 0.5f);
    o->AddComponent<Rigidbody>()->isKinematic = true;
    Step(3);
    ASSERT_EQ(zoneLog->enters.size(), 1u);
    o->SetActive(false);
    Step(3);
    EXPECT_TRUE(zoneLog->exits.empty());
    o->SetActive(true);
    Step(3);
    EXPECT_EQ(zoneLog->enters.size(), 2u);
    EXPECT_TRUE(zoneLog->exits.empty());
}

// Destroys or deactivates on the first trigger callback it hears.
class Wrecker : public Component {
public:
    enum Mode { DestroyOtherNow, DestroyOtherLater, DeactivateSelf, DestroySelfNow } mode;
    int* calls = nullptr;  // outlives the component
    void OnTriggerEnter(Collider& other) override {
        ++*calls;
        switch (mode) {
            case DestroyOtherNow:
                DestroyImmediate(other.gameObject());
                break;
            case DestroyOtherLater:
                Destroy(other.gameObject());
                break;
            case DeactivateSelf:
                gameObject()->SetActive(false);
                break;
            case DestroySelfNow:
                DestroyImmediate(gameObject());
                break;
        }
    }
};

// Counts the trigger callbacks its object hears, into a count that outlives it.
class Ear : public Component {
public:
    int* heard = nullptr;
    void OnTriggerEnter(Collider&) override { ++*heard; }
};

TEST_F(CallbackTest, HandlersMayDestroyOrDeactivateDuringDelivery) {
    struct Case {
        Wrecker::Mode mode;
        int expectedCalls;  // how many of the five visitors the gate hears of
        int visitorsHearing;
    } cases[] = {
        {Wrecker::DestroyOtherNow, 5, 0},  // each visitor dies before its own callback
        {Wrecker::DestroyOtherLater, 5, 5},
        {Wrecker::DeactivateSelf, 1, 0},
        {Wrecker::DestroySelfNow, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        GameObject* gate = Place("gate", {0, 0, 0}, 0);
        AddBox(gate, {4, 4, 4}, true);
        Wrecker* wrecker = gate->AddComponent<Wrecker>();
        wrecker->mode = c.mode;
        int calls = 0;
        wrecker->calls = &calls;
        Ref<Wrecker> wreckerRef = wrecker;
        std::vector<Ref<GameObject>> visitors;
        int hearing = 0;
        for (int i = 0; i < 5; ++i) {
            GameObject* v = Place("v" + std::to_string(i), {float(i) * 0.3f - 0.6f, 0, 0}, 0);
            AddSphere(v, 0.2f);
            v->AddComponent<Rigidbody>()->isKinematic = true;
            v->AddComponent<Ear>()->heard = &hearing;
            visitors.emplace_back(v);
        }
        Step(3);
        EXPECT_EQ(hearing, c.visitorsHearing);
        EXPECT_EQ(calls, c.expectedCalls);
        for (auto& v : visitors)
            if (v) DestroyImmediate(v.get());
        if (wreckerRef) DestroyImmediate(wreckerRef->gameObject());
        Step();
    }
}

class Bouncer : public Component {
public:
    int calls = 0;
    void OnCollisionEnter(Collision& c) override {
        ++calls;
        DestroyImmediate(c.gameObject);  // the ground goes while both still owe a callback
    }
};

TEST_F(CallbackTest, DestroyingTheOtherInsideOnCollisionEnterIsSafe) {
    GameObject* ground = Place("ground", {0, -0.5f, 0}, 0);
    AddBox(ground, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    (void)groundLog;
    GameObject* ball = Place("ball", {0, 2, 0}, 0);
    AddSphere(ball, 0.5f);
    ball->AddComponent<Rigidbody>();
    Bouncer* b = ball->AddComponent<Bouncer>();
    StepSeconds(1.5f);
    EXPECT_EQ(b->calls, 1);
    EXPECT_LT(ball->transform().position().y, -1.0f) << "with the ground gone it falls on";
}

}  // namespace
}  // namespace ww
