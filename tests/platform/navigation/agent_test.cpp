/*
 * Drives NavMeshAgent components through whole engine frames and checks where they stand, how far
 * they still have to go and whether they hold a path. A test builds a map into the shared
 * NavigationSystem, creates agents, and steps one frame so they are placed on the mesh before it
 * asks for a destination. Tolerances are worked out from speed times time, so changing a speed, a
 * map or a wait means redoing the sums. Loops that reuse the fixture destroy their agents at the
 * end of a round, or the leftovers would push the next round's agents about.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nav_test_maps.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

class AgentTest : public EngineTest {
protected:
    NavigationSystem& nav() { return NavigationSystem::Get(); }
    // The position is set before the component is added, and the speed before the scope closes, so
    // the agent is fully set up by the first Step. The default of 3.5 units per second is the
    // figure the walking tests multiply by their waiting times.
    NavMeshAgent* MakeAgent(const Vec3& at, float speed = 3.5f) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Agent");
        go->transform().localPosition = at;
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = speed;
        return agent;
    }
    // Height is left out, so a gap between the transform's height and the mesh surface does not
    // count as distance.
    static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Starting j at i + 1 visits a pair once and keeps an agent from being compared with itself,
    // which would give 0. With fewer than two agents the result stays at 1e9.
    static float Closest(const std::vector<NavMeshAgent*>& agents) {
        float closest = 1e9f;
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Flat(agents[i]->transform().position(),
                                                 agents[j]->transform().position()));
        return closest;
    }
};

TEST_F(AgentTest, FiveHundredAgentsGetPathsInTheFrameTheyAskAndWalk) {
    ASSERT_TRUE(nav().Build(WallStripMap()));
    // A fixed seed gives the same starts and goals on every run. Starts lie at x 1.5 to 17.5 and
    // goals at x 23 to 38, so all the paths have to pass the one gap at z 34 to 40.
    Random::InitState(7);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 500; ++i)
        agents.push_back(MakeAgent({Random::Range(1.5f, 17.5f), 0, Random::Range(1.5f, 32.0f)}));
    Step();
    std::vector<float> before;
    for (NavMeshAgent* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        Vec3 goal{Random::Range(23.0f, 38.0f), 0, Random::Range(2.0f, 30.0f)};
        ASSERT_TRUE(a->SetDestination(goal));
        // Planned now, not queued.
        EXPECT_TRUE(a->hasPath());
        EXPECT_FALSE(a->pathPending());
        EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
        before.push_back(a->remainingDistance());
    }
    // Five hundred requests have just been made; a single Step must still advance the clock by
    // exactly one frame.
    const int frame = Time::frameCount;
    Step();
    EXPECT_EQ(Time::frameCount, frame + 1);
    StepSeconds(3);
    float progress = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        float now = agents[i]->remainingDistance();
        // A free agent covers about 10.5 units in 3 seconds. Every agent must gain at least 1 even
        // in the crowd at the gap; the average is held to half the free distance, 5.25.
        EXPECT_LT(now, before[i] - 1.0f) << "agent " << i << " did not move towards its goal";
        progress += before[i] - now;
        // The transform must follow the position the simulation holds for the agent.
        EXPECT_NEAR(agents[i]->transform().position().x, agents[i]->nextPosition().x, 1e-4f);
    }
    // On average they walk most of the way a free agent would.
    EXPECT_GT(progress / agents.size(), 3.5f * 3 * 0.5f);
}

struct StopCase {
    float stoppingDistance;
};

TEST_F(AgentTest, StopsAtTheStoppingDistance) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    // The three rounds share one mesh, and a distance of 0 means walking right up to the goal.
    for (StopCase c : {StopCase{0}, StopCase{2}, StopCase{5}}) {
        SCOPED_TRACE(c.stoppingDistance);
        NavMeshAgent* agent = MakeAgent({5, 0, 5});
        agent->stoppingDistance = c.stoppingDistance;
        Step();
        const Vec3 goal{30, 0, 25};
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_NEAR(agent->remainingDistance(), Flat({5, 0, 5}, goal), 0.3f);
        // The straight way is hypot(25, 20), about 32 units, or some 9.2 seconds at 3.5 per
        // second. Twelve seconds leave time to brake and come to rest even with a stopping
        // distance of 0.
        StepSeconds(12);
        EXPECT_NEAR(Flat(agent->transform().position(), goal), c.stoppingDistance, 0.25f);
        EXPECT_LT(glm::length(agent->velocity()), 0.05f);
        // The remaining distance is measured to the goal itself, not to the stopping ring: an
        // agent resting 2 units short still reports about 2.
        EXPECT_NEAR(agent->remainingDistance(), c.stoppingDistance, 0.25f);
        DestroyImmediate(agent->gameObject());
    }
}

TEST_F(AgentTest, FacesWhereItWalksAndKeepsItsSpeed) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    NavMeshAgent* agent = MakeAgent({5, 0, 20}, 4);
    Step();
    ASSERT_TRUE(agent->SetDestination({35, 0, 20}));
    // Two seconds at 4 units per second cover at most 8 of the 30 units, so the agent is measured
    // at full speed, well before it slows for the goal.
    StepSeconds(2);
    EXPECT_NEAR(glm::length(agent->velocity()), 4.0f, 0.05f);
    EXPECT_GT(agent->velocity().x, 3.9f);
    // A quarter turn at 120 degrees per second takes 0.75 seconds, which fits in the two seconds
    // already walked. A forward.x above 0.99 means within about 8 degrees of +x.
    Vec3 forward = agent->transform().forward();
    EXPECT_GT(forward.x, 0.99f);  // turned from +z to +x at 120 degrees per second
}

TEST_F(AgentTest, IsStoppedHoldsTheAgentAndKeepsItsPath) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    Step();
    // Stopping comes before the request, to show that a held agent still accepts a destination and
    // plans its path.
    agent->isStopped = true;
    ASSERT_TRUE(agent->SetDestination({30, 0, 30}));
    const Vec3 start = agent->transform().position();
    StepSeconds(1);
    EXPECT_LT(Flat(agent->transform().position(), start), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    // No new destination is given: the kept path alone must set the agent walking again. More than
    // 2 units in a second, out of a possible 3.5, leaves room for speeding up.
    agent->isStopped = false;
    StepSeconds(1);
    EXPECT_GT(Flat(agent->transform().position(), start), 2.0f);
    // Dropping the path takes effect at once, with the remaining distance exactly 0, while the
    // agent gets a second to lose its speed.
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    StepSeconds(1);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST_F(AgentTest, WarpMovesOntoTheMeshAndKeepsTheGoal) {
    ASSERT_TRUE(nav().Build(WallStripMap()));
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    Step();
    const Vec3 goal{30, 0, 10};
    ASSERT_TRUE(agent->SetDestination(goal));
    // No Step follows, so the new position and the new path must both be there when Warp returns.
    // From (35, 30) to the goal is a clear straight line of hypot(5, 20), about 20.6.
    ASSERT_TRUE(agent->Warp({35, 0, 30}));
    EXPECT_LT(Flat(agent->transform().position(), {35, 0, 30}), 0.05f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), Flat({35, 0, 30}, goal), 0.3f);
    // A target far from any mesh is refused and must leave the agent where the first warp put it.
    EXPECT_FALSE(agent->Warp({200, 0, 200}));
    EXPECT_LT(Flat(agent->transform().position(), {35, 0, 30}), 0.05f);
}

TEST_F(AgentTest, RemainingDistanceFollowsThePathAroundTheWall) {
    ASSERT_TRUE(nav().Build(WallStripMap()));
    NavMeshAgent* agent = MakeAgent({10, 0, 10});
    Step();
    ASSERT_TRUE(agent->SetDestination({30, 0, 10}));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({10, 0, 10}, {30, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_NEAR(agent->remainingDistance(), path.Length(), 0.3f);
    // The goal is 20 units away in a straight line, so anything above 45 shows that the distance
    // runs along the path through the gap.
    EXPECT_GT(agent->remainingDistance(), 45.0f);
    StepSeconds(2);
    // Two seconds of walking take 7 units off; the tolerance of 1 covers the time spent reaching
    // full speed.
    EXPECT_NEAR(agent->remainingDistance(), path.Length() - 2 * 3.5f, 1.0f);
    EXPECT_EQ(agent->destination(), Vec3(30, 0, 10));
}

TEST_F(AgentTest, DisabledAgentsLeaveTheSimulation) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    Step();
    ASSERT_TRUE(agent->SetDestination({35, 0, 5}));
    // Disabling acts without a Step: the agent is off the mesh at once and refuses the same
    // request it accepted a line earlier.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({35, 0, 5}));
    StepSeconds(1);
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, 5}), 0.05f);
    // The object is moved while the agent is disabled. Enabling must place the agent at the new
    // spot, again without a Step, and must not bring back the old path.
    agent->gameObject()->transform().localPosition = {20, 0, 20};
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Flat(agent->nextPosition(), {20, 0, 20}), 0.05f);
    // Off the mesh an agent is not placed and asks for nothing.
    NavMeshAgent* lost = MakeAgent({100, 0, 100});
    Step();
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_FALSE(lost->SetDestination({20, 0, 20}));
}

TEST_F(AgentTest, CarvingUnderAPathMakesItReplan) {
    ASSERT_TRUE(nav().Build(WallStripMap()));
    NavMeshAgent* agent = MakeAgent({10, 0, 10});
    Step();
    ASSERT_TRUE(agent->SetDestination({30, 0, 10}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    NavMeshObstacle* wall;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Wall");
        // The box spans x 18.75 to 21.25 and z 33.5 to 40.5, a little more than the gap on every
        // side, so it leaves no way across.
        go->transform().localPosition = {20, 1, 37};
        wall = go->AddComponent<NavMeshObstacle>();
        wall->size = {2.5f, 2, 7};
    }
    Step();
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    // It walks to the edge of the gap nearest its goal and waits there.
    StepSeconds(8);
    Vec3 p = agent->transform().position();
    // The mesh ends an agent radius before the edge at x 19, so the agent comes to rest near x
    // 18.5, level with its goal.
    EXPECT_GT(p.x, 17.5f);
    EXPECT_LT(p.x, 19.0f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
    // The destination is not set again: the agent must find the complete path by itself once the
    // gap is open.
    wall->SetEnabled(false);
    Step(2);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The detour from there is about 53 units, some 15 seconds at 3.5 per second, so 20 seconds
    // are enough to arrive.
    StepSeconds(20);
    EXPECT_LT(Flat(agent->transform().position(), {30, 0, 10}), 0.3f);
}

// Obstacle changes applied between frames (scene set-up, tools) rebuild tiles
// at once: the agents standing on or walking through them must carry on, on
// a carving off their way and on one across it.
struct BetweenFramesCase {
    const char* name;
    Vec3 center, halfExtents;
    NavMeshPathStatus status;  // of the agents' paths after the next frame
};

TEST_F(AgentTest, ObstaclesAppliedBetweenFramesKeepAgentsWalking) {
    for (const BetweenFramesCase& c : {
             BetweenFramesCase{
                 "beside the way", {8, 1, 14}, {1, 1, 1}, NavMeshPathStatus::PathComplete},
             BetweenFramesCase{
                 "across the gap", {20, 1, 37}, {1.25f, 1, 3.5f}, NavMeshPathStatus::PathPartial},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(nav().Build(WallStripMap()));
        std::vector<NavMeshAgent*> agents;
        // Eight agents stand in a row from x 3 to 13.5, 1.5 apart, which is more than two radii,
        // so they do not push each other at the start.
        for (int i = 0; i < 8; ++i) agents.push_back(MakeAgent({3.0f + 1.5f * i, 0, 4}));
        Step();
        const Vec3 goal{30, 0, 10};
        for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(goal));
        // Half a second gets the agents moving, so the tiles change under walking agents rather
        // than waiting ones.
        StepSeconds(0.5f);
        // The obstacle goes straight to the system, without a component, and takes half extents:
        // {1.25, 1, 3.5} is the same box as a component size of {2.5, 2, 7}.
        nav().AddObstacle(NavObstacleShape::Box(c.center, c.halfExtents));
        nav().ApplyObstacleChanges();
        Step();
        std::vector<Vec3> before;
        for (NavMeshAgent* a : agents) {
            EXPECT_EQ(a->pathStatus(), c.status);
            before.push_back(a->transform().position());
        }
        // Two seconds would allow 7 units, and each agent must manage more than half. Those on a
        // partial path pass too, as they still walk to the edge nearest their goal.
        StepSeconds(2);
        for (std::size_t i = 0; i < agents.size(); ++i)
            EXPECT_GT(Flat(agents[i]->transform().position(), before[i]), 3.5f)
                << "agent " << i << " stood still after the tiles were rebuilt";
        for (NavMeshAgent* a : agents) DestroyImmediate(a->gameObject());
    }
}

TEST_F(AgentTest, CrowdedAgentsDoNotStack) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    std::vector<NavMeshAgent*> agents;
    // The agents start 1 unit apart, exactly two radii, so they are shoulder to shoulder before
    // they converge on one goal.
    for (int i = 0; i < 20; ++i) agents.push_back(MakeAgent({5.0f + i, 0, 5}));
    Step();
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({20, 0, 30}));
    StepSeconds(12);
    float closest = 1e9f;
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            closest = std::min(closest, Flat(agents[i]->transform().position(),
                                             agents[j]->transform().position()));
    EXPECT_GT(closest, 0.5f);  // two radii are 1.0; a squeeze is fine, a pile is not
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// Two agents on one line walking at each other: a push along that line alone
// holds both where they are. Along the wall, one of them has the wall on its
// right and the other must make the way.
struct HeadOnCase {
    const char* name;
    Rect ground;
    Vec3 west, east;
};

TEST_F(AgentTest, AgentsMeetingHeadOnPassEachOther) {
    // The wall case puts both at z 3.45 on ground that ends at z 4. With a radius of 0.5 the mesh
    // ends at 3.5, so they walk 0.05 from its edge and can give way on one side only.
    for (const HeadOnCase& c : {
             HeadOnCase{"open ground", {0, 0, 40, 40}, {5, 0, 20}, {35, 0, 20}},
             HeadOnCase{"along a wall", {0, 0, 40, 4}, {5, 0, 3.45f}, {35, 0, 3.45f}},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(nav().Build(FromRects({c.ground})));
        NavMeshAgent* eastbound = MakeAgent(c.west);
        NavMeshAgent* westbound = MakeAgent(c.east);
        Step();
        // If placement on the mesh had shifted one of them sideways, they would pass without
        // having to yield and the test would prove nothing.
        ASSERT_NEAR(eastbound->transform().position().z, westbound->transform().position().z, 1e-4f)
            << "the two must start on one line";
        ASSERT_TRUE(eastbound->SetDestination(c.east));
        ASSERT_TRUE(westbound->SetDestination(c.west));
        // The 30 units take about 8.6 seconds unhindered; the rest of the 15 is for getting round
        // each other.
        StepSeconds(15);
        EXPECT_LT(Flat(eastbound->transform().position(), c.east), 0.5f);
        EXPECT_LT(Flat(westbound->transform().position(), c.west), 0.5f);
        DestroyImmediate(eastbound->gameObject());
        DestroyImmediate(westbound->gameObject());
    }
}

// A crowd sent into a corner of the mesh, or against a carved wall: pressed
// against the edges, the agents spread along them rather than pile on the
// one point the edges leave, and none is pushed into the carving.
struct CornerCase {
    int agents;
    float closest;  // no two nearer than this, in any frame once they have arrived
    int pile;       // agents within 0.1 m of one point: never this many
};

TEST_F(AgentTest, ACrowdPressedIntoACornerDoesNotPile) {
    // A pile limit of 2 allows no neighbour within 0.1, as the count includes the agent itself; 3
    // allows one. For 60 agents a closest distance above 0.0 still forbids two on exactly the same
    // point.
    for (const CornerCase& c : {CornerCase{30, 0.1f, 2}, CornerCase{60, 0.0f, 3}}) {
        SCOPED_TRACE(c.agents);
        ASSERT_TRUE(nav().Build(OpenPlane()));
        // Seeding inside the loop makes a round's starting points independent of the rounds before
        // it.
        Random::InitState(3);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < c.agents; ++i)
            agents.push_back(
                MakeAgent({Random::Range(5.0f, 35.0f), 0, Random::Range(2.0f, 15.0f)}));
        Step();
        for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({39.9f, 0, 39.9f}));
        // Random starts may put two agents almost on one spot, so they get 5 seconds to separate
        // before measuring begins.
        StepSeconds(5);
        float closest = 1e9f;
        int pile = 1;
        // Every frame is measured, so agents that overlap for a moment and part again are caught
        // as well. Both figures keep the worst value seen.
        for (int frame = 0; frame < 900; ++frame) {
            Step();
            closest = std::min(closest, Closest(agents));
            for (NavMeshAgent* a : agents) {
                int near = 0;
                for (NavMeshAgent* b : agents)
                    near += Flat(a->transform().position(), b->transform().position()) < 0.1f;
                pile = std::max(pile, near);
            }
        }
        EXPECT_GT(closest, c.closest);
        EXPECT_LT(pile, c.pile);
        for (NavMeshAgent* a : agents) DestroyImmediate(a->gameObject());
    }
}

TEST_F(AgentTest, ACrowdAtACarvedWallStaysOutsideItAndApart) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    {
        BuildScope scope;
        GameObject* wall = GameObject::Create("Wall");
        wall->transform().localPosition = {20, 1, 30};
        // The size is in full lengths, so the wall covers x 15 to 25 and z 29 to 31, the bounds
        // the check below uses.
        wall->AddComponent<NavMeshObstacle>()->size = {10, 2, 2};
    }
    Random::InitState(5);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i)
        agents.push_back(MakeAgent({Random::Range(10.0f, 30.0f), 0, Random::Range(2.0f, 12.0f)}));
    Step();
    // The goal inside the wall: every path ends at the same point of its face.
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination({20, 0, 30}));
    // The crowd is looked at once a second on its way and while it presses, so an agent that
    // enters the wall and leaves it later can still be noticed.
    for (int second = 0; second < 15; ++second) {
        StepSeconds(1);
        for (NavMeshAgent* a : agents) {
            const Vec3 p = a->transform().position();
            EXPECT_FALSE(std::abs(p.x - 20) < 5 && std::abs(p.z - 30) < 1)
                << "an agent stands inside the wall at (" << p.x << ", " << p.z << ")";
        }
    }
    // Spacing is judged at the end only. The limit of 0.3 is well under the two radii of 1.0,
    // since agents pushing for one point do squeeze together.
    EXPECT_GT(Closest(agents), 0.3f);
}

}  // namespace
}  // namespace ww::test
