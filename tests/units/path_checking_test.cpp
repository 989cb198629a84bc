// Reachability on the navigation mesh and the standing road to the village.
#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace ww::test {
namespace {

using Checker = NavMeshPathChecker;

// Exercises the two services of NavMeshPathChecker. CanReachDestination answers at once for a pair
// of points or from the spawn point, while freeWayToVillage reports a stored road that is
// recomputed some frames after a wall breaks, is repaired, or CheckPath is called. The tests
// therefore step the engine between a change and its effect, and compare the stored answer with
// RoadStatus, which shows the mesh as it is now.
class PathCheckingTest : public WorldTest {
protected:
    // Frames until the standing answer changes, up to `limit`.
    int FramesUntilRoad(bool open, int limit = 10) {
        // Frames count from 1, and -1 means the limit passed without the answer. A road already in
        // the wanted state also returns 1, so callers make sure beforehand that it is in the other
        // one.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (Checker::freeWayToVillage() == open) return frame;
        }
        return -1;
    }
};

struct ReachCase {
    const char* name;
    Vec3 from, to;
    bool wallStands;
    bool reachable;
};

TEST_F(PathCheckingTest, CanReachDestinationBetweenTwoPoints) {
    const Vec3 spawn{5, 0, 10};
    // The plane ends at z 20; its walkable edge lies an agent radius inside.
    const ReachCase cases[] = {
        {"open field, across", spawn, {30, 0, 10}, false, true},
        {"open field, goal 3.5 off the far side", spawn, {30, 0, 23}, false, true},
        {"walled, goal on the far side", spawn, {30, 0, 10}, true, true},
        {"walled, goal 1.5 off the far side", spawn, {30, 0, 21}, true, true},
        {"walled, goal 3.5 off the far side", spawn, {30, 0, 23}, true, false},
        {"walled, goal 3.5 off this side", spawn, {10, 0, 23}, true, true},
        {"island, on it", spawn, {53, 0, 3}, false, true},
        {"island, 3.5 off it", spawn, {53, 0, -3}, false, false},
        {"start 45 off the mesh", {5, 0, -45}, {10, 0, 10}, false, true},
        {"start 55 off the mesh", {5, 0, -55}, {10, 0, 10}, false, false},
        {"goal 55 off the mesh", spawn, {10, 0, 75}, false, false},
        {"start far off the mesh", {300, 0, 300}, {10, 0, 10}, false, false},
    };
    for (bool walled : {false, true}) {
        BuildField();
        WallSectionParts wall;
        if (walled) wall = AddWallSection();
        Step();  // the wall is carved
        for (const ReachCase& c : cases) {
            if (c.wallStands != walled) continue;
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Checker::CanReachDestination(c.from, c.to), c.reachable);
        }
        if (walled) DestroyImmediate(wall.wall->gameObject());
    }
}

TEST_F(PathCheckingTest, CanReachDestinationFromTheSpawnSide) {
    BuildField();
    // Asked before the checker is added: the one-point form takes its start from the checker, and
    // without one it answers false.
    EXPECT_FALSE(Checker::CanReachDestination(Vec3{10, 0, 10})) << "no checker in the scene";
    Checker* checker = AddPathChecker();
    AddWallSection();
    Step();
    struct Case {
        const char* name;
        Vec3 spawn, goal;
        bool reachable;
    };
    const Case cases[] = {
        {"this side", kSpawn, {12, 0, 15}, true},
        {"behind the wall", kSpawn, {30, 0, 10}, true},
        {"off the mesh behind the wall", kSpawn, {30, 0, 23}, false},
        {"island", kSpawn, kIsland, true},
        {"spawn point far off", {5, 0, -60}, {12, 0, 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No step follows the move, so the spawn point has to be read anew at each call.
        checker->startPos->transform().localPosition = c.spawn;
        EXPECT_EQ(Checker::CanReachDestination(c.goal), c.reachable);
        // The same answer as the two-point form from the spawn point.
        EXPECT_EQ(Checker::CanReachDestination(c.goal),
                  Checker::CanReachDestination(c.spawn, c.goal));
    }
}

// The checker places itself on the mesh at the point nearest to the spawn. A spawn at z -6 is near
// enough for that; at z -15 the checker stays where it was.
TEST_F(PathCheckingTest, StartsOnTheMeshNearTheSpawnPoint) {
    struct Case {
        Vec3 spawn;
        bool moves;
    };
    const Case cases[] = {{{5, 0, 10}, true}, {{8, 0, -6}, true}, {{8, 0, -15}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawn.z);
        LoadField();
        Checker* checker = AddPathChecker();
        checker->startPos->transform().localPosition = c.spawn;
        // Parked well away from the mesh, so staying put cannot be mistaken for having moved.
        checker->transform().localPosition = {-30, 0, -30};
        Step();
        NavMeshHit hit;
        // The wide search radius finds a mesh point even for the spawn that is too far off for the
        // checker.
        ASSERT_TRUE(NavMesh::SamplePosition(c.spawn, hit, 100));
        const Vec3 expected = c.moves ? hit.position : Vec3{-30, 0, -30};
        EXPECT_LT(glm::distance(checker->transform().position(), expected), 1e-3f);
    }
}

TEST_F(PathCheckingTest, RoadOpensTwoFramesAfterTheWallBreaksAndClosesAfterRepair) {
    LoadField();
    WallSectionParts wall = AddWallSection();
    AddPathChecker();
    LogCapture log;
    Step(8);
    EXPECT_FALSE(Checker::freeWayToVillage()) << "the standing wall closes the road";
    EXPECT_EQ(Checker::pathToVillage.status, NavMeshPathStatus::PathPartial)
        << "the road has been computed";
    EXPECT_TRUE(log.Contains("AAA chamou check path "));

    log.Clear();
    // The section outlasts one blow of 60 and breaks at the second. The check is logged inside the
    // breaking blow, before any frame has run.
    EXPECT_FALSE(wall.wall->ReciveDamage(60));
    EXPECT_FALSE(log.Contains("AAA chamou check path ")) << "the wall still stands";
    EXPECT_TRUE(wall.wall->ReciveDamage(60));
    EXPECT_TRUE(log.Contains("AAA chamou check path "));
    // The order matters: the first frame opens the gap in the mesh, and the second computes the
    // road. A road computed in the first could still meet the old wall.
    Step();
    EXPECT_EQ(RoadStatus(kSpawn, kVillage), NavMeshPathStatus::PathComplete)
        << "the gap is walkable after one frame";
    EXPECT_FALSE(Checker::freeWayToVillage()) << "but the road is recomputed a frame later";
    Step();
    EXPECT_TRUE(Checker::freeWayToVillage());
    // Fatal on purpose, since back() on an empty vector is undefined.
    ASSERT_FALSE(Checker::pathToVillage.corners.empty());
    EXPECT_LT(glm::distance(Checker::pathToVillage.corners.back(), kVillage), 0.5f);

    log.Clear();
    wall.wall->Rapair();
    EXPECT_TRUE(log.Contains("AAA chamou check path ")) << "a repair re-checks the road";
    EXPECT_EQ(FramesUntilRoad(false), 2);
    EXPECT_EQ(RoadStatus(kSpawn, kVillage), NavMeshPathStatus::PathPartial);

    // Anything else that opens the way asks for the check itself, as a
    // destroyed stone does; until then the last road stands.
    wall.obstacle->SetEnabled(false);
    Step(3);
    EXPECT_EQ(RoadStatus(kSpawn, kVillage), NavMeshPathStatus::PathComplete);
    // The mesh is open by now, but disabling the obstacle raises no wall event, so the stored road
    // is out of date until CheckPath is called.
    EXPECT_FALSE(Checker::freeWayToVillage());
    Checker::instance->CheckPath();
    EXPECT_EQ(FramesUntilRoad(true), 2);
}

// While the game is paused a blow has no effect however large: 500 would otherwise break the
// section, and no check of the road is asked for.
TEST_F(PathCheckingTest, RoadStaysClosedWhenABlowIsIgnored) {
    LoadField(GameController::PAUSE);
    WallSectionParts wall = AddWallSection();
    AddPathChecker();
    Step(8);
    LogCapture log;
    EXPECT_FALSE(wall.wall->ReciveDamage(500));
    EXPECT_FALSE(log.Contains("AAA chamou check path "));
    EXPECT_EQ(FramesUntilRoad(true), -1);
}

TEST_F(PathCheckingTest, RoadThroughTheGapOfOneSectionOfTwo) {
    LoadField();
    // Centred on z 15 and z 5 with a depth of 11, the sections span 9.5 to 20.5 and -0.5 to 10.5.
    // They overlap in the middle and leave no gap until one of them breaks.
    WallSectionParts north = AddWallSection(15, 11);
    AddWallSection(5, 11);
    AddPathChecker();
    Step(8);
    ASSERT_FALSE(Checker::freeWayToVillage());
    north.wall->ReciveDamage(north.wall->maxLife);
    EXPECT_EQ(FramesUntilRoad(true), 2);
}

TEST_F(PathCheckingTest, StopsListeningToWallsWhenDestroyed) {
    LoadField();
    // Counted before the wall and the checker exist, so the later count shows that the checker
    // accounts for the one new subscriber.
    const std::size_t before = WallCollider::onWallDestroyed.SubscriberCount();
    WallSectionParts wall = AddWallSection();
    Checker* checker = AddPathChecker();
    Step(8);
    EXPECT_EQ(Checker::instance, checker);
    EXPECT_EQ(WallCollider::onWallDestroyed.SubscriberCount(), before + 1);
    Destroy(checker->gameObject());
    Step();
    EXPECT_EQ(Checker::instance, nullptr);
    EXPECT_EQ(WallCollider::onWallDestroyed.SubscriberCount(), before);
    LogCapture log;
    // The wall breaks as usual, but with the checker gone nobody recomputes the road, so it stays
    // closed despite the gap.
    EXPECT_TRUE(wall.wall->ReciveDamage(100));
    Step(3);
    EXPECT_FALSE(log.Contains("AAA chamou check path "));
    EXPECT_FALSE(Checker::freeWayToVillage());
}

}  // namespace
}  // namespace ww::test
