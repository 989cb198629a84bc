// Raycast and OverlapSphere: masks, the trigger rule, exactness, and a
// cross-check against brute force over every collider's exact shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "physics_helpers.h"
#include "platform/engine/random.h"

namespace ww {
namespace {

using namespace ww::test;
using QueryTest = EngineTest;
// Layer numbers, not masks: Place files an object under them, and the queries need them turned
// into bits with LayerBit.
constexpr int kSightBlockers = 14;
constexpr int kEnemies = 10;

// The capsule stands upright with radius 0.5 at z 5, so the ray along z meets it at 4.5. The box
// is 1 deep at z 10, so its near face is at 9.5. The enemy wins whenever the mask holds its layer,
// and drops out entirely when it does not.
TEST_F(QueryTest, RayMaskDecidesWhatBlocksIt) {
    // An enemy capsule stands between the eye and a sight blocker.
    AddCapsule(Place("enemy", {0, 0, 5}, kEnemies), 0.5f, 2);
    AddBox(Place("blocker", {0, 0, 10}, kSightBlockers), {4, 4, 1});
    struct Case {
        int mask;
        const char* expected;  // null: nothing hit
        float distance;
    } cases[] = {
        {LayerBit(kSightBlockers), "blocker", 9.5f},
        {LayerBit(kEnemies), "enemy", 4.5f},
        {LayerBit(kSightBlockers) | LayerBit(kEnemies), "enemy", 4.5f},
        {Physics::DefaultRaycastLayers, "enemy", 4.5f},
        {LayerBit(3), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask);
        // A wrong answer ends the test here, so a hit that was never filled in is not read below.
        ASSERT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The ray starts at the origin and runs along z, so the hit point's z equals the distance.
        // The normal points back at the eye, hence -1.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());
    }
    // A blocker beyond the ray's reach does not count.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f, LayerBit(kSightBlockers)));
    // The near face is at 9.5, so a reach of 9.0 falls short and 9.6 just gets there. The
    // direction has length 3 here: callers need not pass a unit vector. The mask matters too,
    // since the enemy at 4.5 would otherwise be hit first.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, 9.6f, LayerBit(kSightBlockers)));
}

TEST_F(QueryTest, TriggersAreHitByDefaultAndSkippedWhenTold) {
    AddSphere(Place("trigger", {0, 0, 3}, 0), 1, true);
    AddBox(Place("wall", {0, 0, 8}, 0), {2, 2, 2});
    using Q = QueryTriggerInteraction;
    // Every setting of the global switch is crossed with every rule. The switch changes the result
    // only under UseGlobal; Ignore and Collide override it both ways.
    struct Case {
        bool global;
        Q rule;
        const char* expected;
    } cases[] = {
        {true, Q::UseGlobal, "trigger"}, {false, Q::UseGlobal, "wall"},
        {true, Q::Ignore, "wall"},       {false, Q::Ignore, "wall"},
        {true, Q::Collide, "trigger"},   {false, Q::Collide, "trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.global << " " << int(c.rule));
        // Set before both queries, because the UseGlobal rows depend on it.
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, Physics::AllLayers, c.rule));
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        // The probe sits in the middle of the trigger sphere, and the wall only begins at z 7. The
        // result is therefore the trigger alone or nothing.
        auto inBall = Physics::OverlapSphere({0, 0, 3}, 0.1f, Physics::AllLayers, c.rule);
        EXPECT_EQ(inBall.size(), std::string(c.expected) == "trigger" ? 1u : 0u);
    }
}

TEST_F(QueryTest, IgnoreRaycastLayerIsLeftOutByDefault) {
    // Layer 2 is the one the default mask leaves out. The box on it is the nearer of the two, so
    // it would win if it were counted.
    AddBox(Place("ignored", {0, 0, 2}, 2), {1, 1, 1});
    AddBox(Place("behind", {0, 0, 6}, 0), {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "behind");
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject()->name(), "ignored");
}

// The room spans z -2 to 2 and the ray starts at its centre. Neither its inner side nor its far
// face may be reported, so the first hit is the ball's surface at 6 - 1 = 5.
TEST_F(QueryTest, RayFromInsideAShapeSeesOnlyWhatIsBeyondIt) {
    AddBox(Place("room", {0, 0, 0}, 0), {4, 4, 4});
    AddSphere(Place("ball", {0, 0, 6}, 0), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "ball");
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "a zero direction hits nothing";
    // From outside, the same room counts once, at its entry face: -10 to -2 is 8. Results are
    // expected nearest first.
    auto all = Physics::RaycastAll({0, 0, -10}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "room");
    EXPECT_NEAR(all[0].distance, 8, 1e-4f);
    EXPECT_EQ(all[1].gameObject()->name(), "ball");
}

TEST_F(QueryTest, ScaleAndCentreOffsetShapeTheCollider) {
    GameObject* o = Place("scaled", {0, 0, 10}, 0);
    // The scale stretches the unit box to a depth of 3, so its near face is at 10 - 1.5 = 8.5.
    o->transform().localScale = {1, 1, 3};
    BoxCollider* box = AddBox(o, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    box->center = {0, 0, -1};  // local units: 3 world units nearer
    // The centre is a plain field written after the collider was placed, so the world has to be
    // synced before the next query. The offset of -1 is scaled to -3, putting the box at z 7, from
    // 5.5 to 8.5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    Aabb b = box->bounds();
    EXPECT_NEAR(b.min.z, 5.5f, 1e-4f);
    EXPECT_NEAR(b.max.z, 8.5f, 1e-4f);
}

// Worked gaps: the turned box has its face 0.6 from the centre, while the first probe is 1.13 out
// along that face's normal, leaving 0.53 against a radius of 0.2. Its edge reaches 0.85 along x,
// so the probe at 1.0 touches. The capsule's cap is centred at x 1.5, and the probe beside it is
// 0.60 away, 0.10 clear of the surface against a radius of 0.05.
TEST_F(QueryTest, OverlapSphereIsExactWhereBoundsOverlapButShapesDoNot) {
    // Each shape's bounding box reaches the probe; the shape itself may not.
    struct Case {
        const char* what;
        Vec3 probe;
        float radius;
        bool expected;
    } cases[] = {
        {"box beside its edge", {0.8f, 0, 0.8f}, 0.2f, false},  // box turned 45 deg about y
        {"box edge", {1.0f, 0, 0}, 0.2f, true},
        {"capsule beside its cap", {1.9f, 0.45f, 10}, 0.05f, false},  // capsule along x
        {"capsule cap", {2.1f, 0, 10}, 0.2f, true},
        {"sphere beside its surface", {10.85f, 0.85f, 0}, 0.1f, false},
        {"sphere surface", {10.9f, 0, 0}, 0.2f, true},
    };
    GameObject* turned = Place("turned", {0, 0, 0}, 0, AngleAxis(45, kUp));
    AddBox(turned, {1.2f, 1.2f, 1.2f});
    // Direction 0 lays the capsule along x, so a height of 4 puts its tips at x -2 and 2.
    AddCapsule(Place("capsule", {0, 0, 10}, 1), 0.5f, 4.0f, 0);
    AddSphere(Place("sphere", {10, 0, 0}, 0), 1);
    std::vector<Collider*> colliders = FindObjectsOfType<Collider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The probe's bounds overlap some collider's bounds in every case:
        // the exact test is what decides.
        bool boundsMeet = std::any_of(colliders.begin(), colliders.end(), [&](Collider* col) {
            Aabb b = col->bounds();
            return glm::all(glm::lessThanEqual(b.min, c.probe + c.radius)) &&
                   glm::all(glm::greaterThanEqual(b.max, c.probe - c.radius));
        });
        // Guards the table itself: a row whose bounds did not meet would pass as a miss without
        // ever reaching the exact test.
        EXPECT_TRUE(boundsMeet);
        EXPECT_EQ(!Physics::OverlapSphere(c.probe, c.radius).empty(), c.expected);
    }
}

TEST_F(QueryTest, OverlapSphereHonoursTheLayerMask) {
    // All three spheres have radius 1 and lie within 0.5 of the probe's centre, so each overlaps
    // it and only the mask can tell them apart.
    AddSphere(Place("a", {0, 0, 0}, 4), 1);
    AddSphere(Place("b", {0.5f, 0, 0}, 5), 1);
    AddSphere(Place("c", {1, 0, 0}, 6), 1);
    struct Case {
        int mask;
        std::set<std::string> expected;
    } cases[] = {
        {Physics::AllLayers, {"a", "b", "c"}},
        {LayerBit(4), {"a"}},
        {LayerBit(5) | LayerBit(6), {"b", "c"}},
        {LayerBit(7), {}},
    };
    for (const Case& c : cases) {
        // Gathered into a set because the order of the results is not part of what is checked.
        std::set<std::string> names;
        for (Collider* col : Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, c.mask))
            names.insert(col->gameObject()->name());
        EXPECT_EQ(names, c.expected) << c.mask;
    }
}

// Physics::SyncTransforms places every kind of collider for the queries that
// follow it, kinematic bodies and bodies that stood still included.
TEST_F(QueryTest, SyncTransformsPlacesMovedKinematicBodiesForQueries) {
    // Runs the same moves with and without a Rigidbody, as both must end up in the same place for
    // queries.
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic rigidbody" : "moved by code");
        GameObject* enemy = Place("enemy", {0, 1, 0}, 0);
        AddCapsule(enemy, 0.5f, 2);
        if (withBody) enemy->AddComponent<Rigidbody>()->isKinematic = true;
        enemy->transform().localPosition = {1, 1, 0};  // moved once: kinematic from now on
        StepSeconds(1);                                // and then standing still
        // No step follows this move, so SyncTransforms alone has to carry the capsule to its new
        // place.
        enemy->transform().localPosition = {10, 1, 0};
        Physics::SyncTransforms();
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({10, 1, -5}, {0, 0, 1}, hit, 10));
        // The raycast above is only an EXPECT, so the test goes on after a miss and the collider
        // may be null here.
        EXPECT_EQ(hit.collider ? hit.collider->gameObject() : nullptr, enemy);
        EXPECT_FALSE(Physics::Raycast({1, 1, -5}, {0, 0, 1}, 10)) << "it left its old place";
        EXPECT_EQ(Physics::OverlapSphere({10, 1, 0}, 0.2f).size(), 1u);
        // Removes the enemy before the second round, which uses the same spots and expects exactly
        // one collider there.
        DestroyImmediate(enemy);
    }
}

TEST_F(QueryTest, DisabledAndDeactivatedCollidersLeaveTheWorld) {
    BoxCollider* box = AddBox(Place("box", {0, 0, 5}, 0), {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // No SyncTransforms or step comes between these toggles and the raycasts: leaving and
    // returning must take effect at once.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // The collider itself stays enabled here; deactivating its object is enough to take it out.
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1).empty());
}

// Random scenes of every kind, turned and scaled, moved for a few steps: the
// queries must agree with brute force over each collider's exact shape.
TEST_F(QueryTest, QueriesAgreeWithBruteForceOnRandomMovingScenes) {
    // A fixed seed gives the same scene and probes on each run, so a failing k can be replayed.
    // Adding or reordering Random calls changes everything drawn after them.
    Random::InitState(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 150; ++i) {
        Vec3 p{Random::Range(-20.f, 20.f), Random::Range(-5.f, 5.f), Random::Range(-20.f, 20.f)};
        Quat r =
            Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), Random::Range(0.f, 360.f));
        GameObject* o = Place("c" + std::to_string(i), p, Random::Range(0, 4), r);
        o->transform().localScale = {Random::Range(0.5f, 2.f), Random::Range(0.5f, 2.f),
                                     Random::Range(0.5f, 2.f)};
        // Kinds repeat every 3 objects and triggers every 7, so each kind gets some triggers: 0 is
        // a box, 7 a sphere, 14 a capsule. Odd objects move.
        switch (i % 3) {
            case 0:
                all.push_back(AddBox(o, {1, 2, 0.5f}, i % 7 == 0));
                break;
            case 1:
                all.push_back(AddSphere(o, 0.8f, i % 7 == 0));
                break;
            default:
                all.push_back(AddCapsule(o, 0.4f, 2.5f, i % 3, i % 7 == 0));
                break;
        }
        if (i % 2) o->AddComponent<Mover>()->velocity = {Random::Range(-3.f, 3.f), 0, 1};
    }
    Step(30);
    // Movers moved again in the last Update, after the last step.
    Physics::SyncTransforms();
    // Layer 2 is left out on purpose, so the mask has something to reject.
    const int mask = LayerBit(0) | LayerBit(1) | LayerBit(3);
    int hits = 0;
    for (int k = 0; k < 300; ++k) {
        Vec3 o{Random::Range(-25.f, 25.f), Random::Range(-6.f, 6.f), Random::Range(-25.f, 25.f)};
        // The small offset keeps a draw of all zeros from being normalised, which would give no
        // direction.
        Vec3 d = glm::normalize(
            Vec3{Random::Range(-1.f, 1.f), Random::Range(-0.3f, 0.3f), Random::Range(-1.f, 1.f)} +
            Vec3(1e-3f));
        float best = INFINITY;
        Collider* expected = nullptr;
        std::set<Collider*> inBall;
        for (Collider* c : all) {
            // The same mask and trigger rule as passed to the queries below; the two must change
            // together, as must the reach of 30 and the radius of 3.
            if (!(LayerBit(c->layer()) & mask) || c->isTrigger) continue;
            WorldShape s = c->worldShape();
            // Starting from infinity, each nearer hit replaces the last, leaving the closest
            // collider and its distance.
            if (auto h = IntersectRay(s, o, d, 30); h && h->distance < best)
                best = h->distance, expected = c;
            if (OverlapsSphere(s, o, 3)) inBall.insert(c);
        }
        RaycastHit hit;
        bool any = Physics::Raycast(o, d, hit, 30, mask, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(any, expected != nullptr) << k;
        if (any) {
            ++hits;
            EXPECT_EQ(hit.collider, expected) << k;
            EXPECT_NEAR(hit.distance, best, 1e-4f);
        }
        auto found = Physics::OverlapSphere(o, 3, mask, QueryTriggerInteraction::Ignore);
        // Compared as sets, so the order in which the query finds the colliders does not matter.
        EXPECT_EQ(std::set<Collider*>(found.begin(), found.end()), inBall) << k;
    }
    // If nearly every ray missed, both sides would agree on nothing and the test would prove
    // little, so more than 30 of the 300 must hit.
    EXPECT_GT(hits, 30) << "the scene should be dense enough to test something";
}

}  // namespace
}  // namespace ww
