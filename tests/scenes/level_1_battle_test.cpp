// The first battle scene, built from its data and played headless: the wall
// and the road to the village, reachability, sight, triggers, agents and the
// strike area.
#include <gtest/gtest.h>

#include <cmath>

#include "airstrike/air_strike_controller.h"
#include "battle/game_controller.h"
#include "battle/wall_collider.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"
#include "scenes/game_scenes.h"
#include "scenes/level_data.h"
#include "support/level_battle_fixture.h"
#include "units/nav_mesh_path_checker.h"

namespace ww {
namespace {

// Each test starts from a freshly loaded battle with the wall standing and the road closed. Tests
// that strike the wall call PlayWithoutWaves first.
class Level1Battle : public test::LevelBattleTest {
protected:
    void SetUp() override { LoadLevel(); }  // the wall carves, the first road check lands
};

// Follows the road check frame by frame. After the break it still says closed at the first step
// and says open at the second; the repair is given the same two frames to close it again.
TEST_F(Level1Battle, TheRoadOpensTwoFramesAfterASectionBreaksAndClosesAfterTheRepair) {
    EXPECT_FALSE(NavMeshPathChecker::freeWayToVillage());
    PlayWithoutWaves();
    WallCollider* middle = Section("wall_3");
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->ReciveDamage(middle->maxLife));
    Step();
    EXPECT_FALSE(NavMeshPathChecker::freeWayToVillage()) << "the road is checked two frames later";
    Step();
    EXPECT_TRUE(NavMeshPathChecker::freeWayToVillage());

    middle->Rapair();
    Step(2);
    EXPECT_FALSE(NavMeshPathChecker::freeWayToVillage());
}

// Start and wall stay the same while the goal changes. The goal on the mesh is accepted with a
// partial path, the one 5 units off it is refused while the wall blocks the way, and the one
// beside the north road is accepted because a full path leads to the mesh near it.
TEST_F(Level1Battle, AGoalOnTheMeshCountsWithAPartialPathOneOffItNeedsAFullOne) {
    const Vec3 start{30, 0, 93};
    const Vec3 onTheVillageRoad{50, 0, 8};      // behind the wall, on the mesh
    const Vec3 besideTheVillageRoad{40, 0, 8};  // behind the wall, 5 units off the mesh
    const Vec3 besideTheNorthRoad{58, 0, 80};   // before the wall, off the mesh
    NavMeshPath path;
    NavMesh::CalculatePath(start, onTheVillageRoad, NavMesh::AllAreas, path);
    // Pins the reason for the next check: the wall cuts the path short, and the goal is accepted
    // all the same.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(NavMeshPathChecker::CanReachDestination(start, onTheVillageRoad));
    EXPECT_FALSE(NavMeshPathChecker::CanReachDestination(start, besideTheVillageRoad));
    EXPECT_TRUE(NavMeshPathChecker::CanReachDestination(start, besideTheNorthRoad));
    EXPECT_TRUE(
        NavMeshPathChecker::CanReachDestination(besideTheNorthRoad));  // from the checker's start
    EXPECT_FALSE(NavMeshPathChecker::CanReachDestination({500, 0, 500}));  // too far from the mesh

    PlayWithoutWaves();
    // With a section open the path past the wall is full, so the goal beside the village road now
    // counts. CanReachDestination looks for a path when asked, so one frame is enough here, where
    // freeWayToVillage needs two.
    Section("wall_1")->ReciveDamage(1000);
    Step();
    EXPECT_TRUE(NavMeshPathChecker::CanReachDestination(start, besideTheVillageRoad));
}

// Both rays run from z 60 towards smaller z. The enemy stands at z 57 and the blocker's face is 7
// units away at z 53, so the enemy is nearer and would be hit first if layer 10 were not masked
// out of the first ray.
TEST_F(Level1Battle, SightBlockersStopRaysOnTheirLayerAndEnemiesDoNot) {
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->SetLayer(10);
    enemy->SetTag("Enemy");
    enemy->transform().SetPosition({50, 2, 57});  // the ray passes through its middle
    enemy->AddComponent<CapsuleCollider>();
    Step();
    const Vec3 eye{50, 2, 60}, south{0, 0, -1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(eye, south, hit, 30, LayerBit(14)));
    EXPECT_EQ(hit.gameObject()->name(), "Sight blocker central_hill");
    EXPECT_NEAR(hit.distance, 7, 0.01);
    // The same ray with both layers in the mask now stops at the enemy, which shows that it was
    // the mask, and not a missing collider, that let the first ray through.
    ASSERT_TRUE(Physics::Raycast(eye, south, hit, 30, LayerBit(14) | LayerBit(10)));
    EXPECT_EQ(hit.gameObject(), enemy);
}

// Counts crossings of the one object named "Area meet"; other triggers the walker touches add 0,
// since the comparison is added as a bool.
class TriggerCounter : public Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider& other) override {
        enters += other.gameObject()->name() == "Area meet";
    }
    void OnTriggerExit(Collider& other) override {
        exits += other.gameObject()->name() == "Area meet";
    }
};

class WalkAcross : public Component {
public:
    // 8 units a second along x, scaled by the frame time, so the distance depends on the time
    // played and not on the number of frames.
    void Update() override { transform().Translate({8 * Time::deltaTime, 0, 0}); }
};

TEST_F(Level1Battle, AWalkerThroughAWaypointAreaEntersAndLeavesItOnce) {
    GameObject* walker = GameObject::Create("Walker");
    walker->transform().SetPosition({36, 1, 30});
    walker->AddComponent<CapsuleCollider>();
    auto* counter = walker->AddComponent<TriggerCounter>();
    walker->AddComponent<WalkAcross>();
    // 1.5 seconds at 8 units a second bring the walker from x 36 to x 48, inside the area: entered
    // but not yet left.
    StepSeconds(1.5f);
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 0);
    StepSeconds(2.0f);  // from x 36 to x 64, across the area (x 44 to 56)
    // Still 1 after more frames inside, so staying in the area does not count as entering again.
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 1);
}

TEST_F(Level1Battle, FiveHundredAgentsAllGetPathsInTheFrameTheyAskAndWalk) {
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> starts;
    for (int i = 0; i < 500; ++i) {
        GameObject* object = GameObject::Create("Agent");
        // Scattered over a strip before the wall, 56 units wide and 8 deep.
        object->transform().SetPosition(
            {Random::Range(22.0f, 78.0f), 0, Random::Range(89.0f, 97.0f)});
        auto* agent = object->AddComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agents.push_back(agent);
        // Read after the agent has been added, so a shift of the object while it is being added
        // would not count as walking.
        starts.push_back(object->transform().position());
    }
    const Vec3 meetingPoint{50, 0, 30};
    // All 500 ask before the first is checked, and no frame is stepped in between. An agent whose
    // path was put off to a later frame would therefore be missing from the count.
    for (NavMeshAgent* agent : agents) agent->SetDestination(meetingPoint);
    int withPaths = 0;
    for (NavMeshAgent* agent : agents)
        withPaths += agent->hasPath() && !agent->pathPending() &&
                     agent->pathStatus() == NavMeshPathStatus::PathComplete;
    EXPECT_EQ(withPaths, 500);

    // At 3.5 units a second an agent can cover 10.5 units in this time. The 4 asked for below
    // leave room for getting up to speed and for agents in each other's way.
    StepSeconds(3);
    int walked = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        walked += glm::distance(agents[i]->transform().position(), starts[i]) > 4;
    EXPECT_EQ(walked, 500);
}

TEST_F(Level1Battle, TheStrikeAreaCoversTheDataAndLeavesEdgeBCOutside) {
    const auto map = LoadLevelMap(LevelMapPath(1));
    ASSERT_TRUE(map) << map.error;
    const float authored = StrikeAreaSize(*map.value);
    ASSERT_FALSE(AirStrikeController::triangules.empty());
    // The controller sums triangles of the built mesh, whose outline only approximates the
    // authored shapes, hence the margin of 2 percent.
    EXPECT_NEAR(AirStrikeController::instance->_areaSum, authored, authored * 0.02f);
    EXPECT_TRUE(AirStrikeController::IsPointOverStrikeArea({50, 0, 30}));
    EXPECT_FALSE(AirStrikeController::IsPointOverStrikeArea({50, 0, 80}));
    for (const Triangule& t : AirStrikeController::triangules) {
        // Takes the middle of the edge between the second and the third point, which counts as
        // outside, while the centroid checked below it counts as inside.
        const Vec3 onBC = (t.points[1] + t.points[2]) * 0.5f;
        EXPECT_FALSE(t.IsPointInside(onBC));
        EXPECT_TRUE(t.IsPointInside((t.points[0] + t.points[1] + t.points[2]) / 3.0f));
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(AirStrikeController::IsPointOverStrikeArea(
            AirStrikeController::instance->GetRandomPointInsideArea(30)));
}

}  // namespace
}  // namespace ww
