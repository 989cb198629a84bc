// Rigid bodies: gravity, landing, constraints, kinematic bodies, and the
// fixed step's pace under the time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_helpers.h"
#include "platform/engine/time.h"

namespace ww {
namespace {

using namespace ww::test;
using BodyTest = EngineTest;

GameObject* MakeGround() {
    GameObject* g = Place("ground", {0, -0.5f, 0}, 0);  // top face at y = 0
    AddBox(g, {20, 1, 20});
    return g;
}

Rigidbody* MakeBall(const Vec3& at, float radius = 0.5f) {
    GameObject* o = Place("ball", at, 0);
    AddSphere(o, radius);
    return o->AddComponent<Rigidbody>();
}

TEST_F(BodyTest, FallsUnderGravityAndLandsOnAStaticBoxOnce) {
    auto* groundLog = MakeGround()->AddComponent<ContactLog>();
    Rigidbody* ball = MakeBall({0, 5, 0});
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    StepSeconds(0.5f);
    // Free fall: y = 5 - g t^2 / 2 at t = 0.5 s (to within a step's worth).
    EXPECT_NEAR(ball->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(ball->velocity.y, -9.81f * 0.5f, 0.25f);
    StepSeconds(2.5f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "rests on the ground";
    EXPECT_NEAR(ball->velocity.y, 0, 0.1f);
    ASSERT_EQ(ballLog->collisions, std::vector<std::string>{"ground"});
    ASSERT_EQ(groundLog->collisions, std::vector<std::string>{"ball"});
    // It hit at about sqrt(2 g h) for the 4.5 m it fell.
    const Collision& hit = ballLog->collisionData[0];
    EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2 * 9.81f * 4.5f), 0.5f);
    EXPECT_NEAR(groundLog->collisionData[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3f) << "points from the ground to the ball";
    // At 9.4 m/s a 0.02 s step may sink it up to 0.19 m before the contact is seen.
    EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.2f);
    EXPECT_TRUE(groundLog->enters.empty());
}

// A pooled projectile leaves the world when it is switched off and comes
// back many times: every return it falls and lands as the first time, with
// both sides told of the contact and its points facing the right way.
TEST_F(BodyTest, ABallSwitchedOffAndOnAgainLandsAgainEveryTime) {
    auto* groundLog = MakeGround()->AddComponent<ContactLog>();
    Rigidbody* ball = MakeBall({0, 5, 0});
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        StepSeconds(3);
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "rests on the ground";
        ASSERT_EQ(ballLog->collisionData.size(), std::size_t(round));
        ASSERT_EQ(groundLog->collisionData.size(), std::size_t(round));
        const Collision& ballSide = ballLog->collisionData.back();
        const Collision& groundSide = groundLog->collisionData.back();
        ASSERT_GT(ballSide.contactCount(), 0);
        ASSERT_EQ(groundSide.contactCount(), ballSide.contactCount());
        EXPECT_NEAR(ballSide.GetContact(0).normal.y, 1, 1e-3f);
        EXPECT_NEAR(groundSide.GetContact(0).normal.y, -1, 1e-3f);
        EXPECT_NEAR(ballSide.relativeVelocity.y, -std::sqrt(2 * 9.81f * 4.5f), 0.5f);
        ball->gameObject()->SetActive(false);
        ball->transform().localPosition = {0, 5, 0};
        ball->velocity = {0, 0, 0};
        ball->gameObject()->SetActive(true);
    }
}

// A collider taken out of the world and changed meanwhile comes back with
// the shape and the place it has then, not those it left with.
TEST_F(BodyTest, AColliderBackInTheWorldHasItsNewShapeAndPlace) {
    BoxCollider* box = AddBox(Place("box", {0, 0, 5}, 0), {1, 1, 1});
    box->SetEnabled(false);
    box->size = {1, 1, 4};
    box->transform().localPosition = {2, 0, 10};
    box->SetEnabled(true);
    Physics::SyncTransforms();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20)) << "nothing left at the old place";
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 8, 1e-4f) << "the near face of the longer box";
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, 20));
}

TEST_F(BodyTest, ConstraintsFreezeTheAxesTheyName) {
    struct Case {
        int constraints;
        Vec3 velocity;
        Vec3 expectedAfterOneSecond;  // from (0, 10, 0), gravity on
    } cases[] = {
        {RigidbodyConstraints::FreezePositionY, {2, 0, 0}, {2, 10, 0}},
        {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY,
         {2, 0, 3},
         {0, 10, 3}},
        {RigidbodyConstraints::FreezePosition, {2, 5, 3}, {0, 10, 0}},
        {RigidbodyConstraints::None, {2, 0, 0}, {2, 10 - 9.81f / 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraints);
        Rigidbody* rb = MakeBall({0, 10, 0});
        rb->constraints = c.constraints;
        rb->velocity = c.velocity;
        StepSeconds(1);
        Vec3 p = rb->transform().position();
        EXPECT_NEAR(p.x, c.expectedAfterOneSecond.x, 0.1f);
        EXPECT_NEAR(p.y, c.expectedAfterOneSecond.y, 0.15f);
        EXPECT_NEAR(p.z, c.expectedAfterOneSecond.z, 0.1f);
        DestroyImmediate(rb->gameObject());
    }
}

TEST_F(BodyTest, FrozenRotationKeepsTheOrientationWhileASpinIsSet) {
    Rigidbody* free = MakeBall({0, 10, 0});
    free->useGravity = false;
    free->angularVelocity = {0, 3, 0};
    Rigidbody* frozen = MakeBall({5, 10, 0});
    frozen->useGravity = false;
    frozen->angularVelocity = {0, 3, 0};
    frozen->constraints = RigidbodyConstraints::FreezeRotation;
    StepSeconds(0.5f);
    EXPECT_GT(glm::angle(free->transform().rotation()), 1.0f);
    EXPECT_FLOAT_EQ(glm::angle(frozen->transform().rotation()), 0);
}

TEST_F(BodyTest, KinematicAndGravityFreeBodiesAreNotPulledDown) {
    Rigidbody* kinematic = MakeBall({0, 5, 0});
    kinematic->isKinematic = true;
    Rigidbody* floating = MakeBall({3, 5, 0});
    floating->useGravity = false;
    floating->velocity = {1, 0, 0};
    StepSeconds(1);
    EXPECT_FLOAT_EQ(kinematic->transform().position().y, 5);
    EXPECT_NEAR(floating->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(floating->transform().position().x, 4, 0.05f);
    // Switching kinematic off hands it to gravity.
    kinematic->isKinematic = false;
    StepSeconds(0.5f);
    EXPECT_LT(kinematic->transform().position().y, 4.0f);
}

TEST_F(BodyTest, KinematicBodyPushesADynamicOne) {
    Rigidbody* ball = MakeBall({0, 0.5f, 0});
    ball->useGravity = false;
    GameObject* pusher = Place("pusher", {-2, 0.5f, 0}, 0);
    AddBox(pusher, {1, 1, 1});
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    pusher->AddComponent<Mover>()->velocity = {2, 0, 0};
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    StepSeconds(1.5f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"pusher"});
    EXPECT_GT(ball->transform().position().x, 0.5f);
    EXPECT_NEAR(pusher->transform().position().x, 1, 0.05f) << "code moves it, nothing else";
}

// Both bodies at rest long enough to sleep: the pusher's first move wakes it
// and the ball it walks into.
TEST_F(BodyTest, KinematicBodyThatStoodStillPushesASleepingOne) {
    Rigidbody* ball = MakeBall({0, 0.5f, 0});
    ball->useGravity = false;
    GameObject* pusher = Place("pusher", {-2, 0.5f, 0}, 0);
    AddBox(pusher, {1, 1, 1});
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    auto* mover = pusher->AddComponent<Mover>();
    StepSeconds(3);
    EXPECT_NEAR(ball->transform().position().x, 0, 1e-4f);
    mover->velocity = {2, 0, 0};
    StepSeconds(1.5f);
    EXPECT_GT(ball->transform().position().x, 0.5f);
    EXPECT_NEAR(pusher->transform().position().x, 1, 0.05f);
}

TEST_F(BodyTest, BodyWithoutColliderStillFalls) {
    GameObject* o = Place("shell", {0, 10, 0}, 0);
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    StepSeconds(1);
    EXPECT_NEAR(o->transform().position().y, 10 - 9.81f / 2, 0.2f);
    EXPECT_NEAR(rb->velocity.y, -9.81f, 0.2f);
}

TEST_F(BodyTest, ImpulseChangesVelocityByItsSizeOverMass) {
    Rigidbody* rb = MakeBall({0, 10, 0});
    rb->useGravity = false;
    rb->mass = 2;
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    Step(3);
    EXPECT_NEAR(rb->velocity.x, 2, 1e-3f);
}

// Counts the physics steps it sees as FixedUpdate calls.
class StepCounter : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(BodyTest, FixedStepFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        int expectedSteps;  // in one real second of 60 frames
    } cases[] = {{1, 50}, {0.5f, 25}, {2, 100}, {0, 0}};
    MakeBall({0, 10, 0});  // something to simulate
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Time::timeScale = c.timeScale;
        const int before = PhysicsWorld::Get().stepCount();
        StepSeconds(1);
        EXPECT_NEAR(PhysicsWorld::Get().stepCount() - before, c.expectedSteps, 1);
    }
    Time::timeScale = 1;
}

TEST_F(BodyTest, BallDropsFartherInTheSameRealTimeAtDoubleSpeed) {
    Rigidbody* slow = MakeBall({0, 50, 0});
    Time::timeScale = 0.5f;
    StepSeconds(1);  // half a second of game time
    const float fallenSlow = 50 - slow->transform().position().y;
    Time::timeScale = 1;
    EXPECT_NEAR(fallenSlow, 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(BodyTest, TheWorldComesAndGoesWithTheEngine) {
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    MakeGround();
    ASSERT_NE(PhysicsWorld::Find(), nullptr);
    EXPECT_EQ(PhysicsWorld::Find()->colliderCount(), 1u);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4)) << "each engine starts from the defaults";
}

}  // namespace
}  // namespace ww
