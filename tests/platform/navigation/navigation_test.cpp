/*
 * Checks the building of the navigation mesh, the point and path queries on it, and the carving of
 * obstacles out of it. A test turns rectangles into a source, builds it into the one shared
 * NavigationSystem, and then asks through the static NavMesh calls, which read that same mesh.
 * Obstacle components change the mesh when frames are stepped, not when they are created, so the
 * order of change, Step and query is what many of these tests are about. Whether a way is open is
 * read from the path status: complete when it is, partial when it is closed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "nav_test_maps.h"
#include "platform/engine/game_object.h"
#include "platform/navigation/nav_world.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

class NavigationTest : public EngineTest {
protected:
    NavigationSystem& nav() { return NavigationSystem::Get(); }
    // ASSERT_TRUE needs a function returning void. On failure it leaves this helper, not the
    // calling test, and prints the reason the system gives.
    void BuildWallStrip() { ASSERT_TRUE(nav().Build(WallStripMap())) << nav().lastError(); }
    // The returned bool is dropped because the status says more: a partial path also returns true,
    // and a failed query is reported as PathInvalid.
    NavMeshPathStatus PathStatus(const Vec3& from, const Vec3& to) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        return path.status;
    }
    // The size is in full edge lengths and the yaw turns the box about the vertical axis. The mesh
    // stays as it was until the next Step, so callers must step before they expect a hole.
    NavMeshObstacle* MakeBox(const Vec3& position, const Vec3& size, float yawDegrees = 0) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Obstacle");
        go->transform().localPosition = position;
        go->transform().localRotation = Euler(0, yawDegrees, 0);
        auto* obstacle = go->AddComponent<NavMeshObstacle>();
        obstacle->size = size;
        return obstacle;
    }
    // The points face each other across the strip at x 19 to 21, far from the gap at z 34 to 40. A
    // path between them is complete just when the gap is open.
    const Vec3 left{10, 0, 10}, right{30, 0, 10};
};

TEST_F(NavigationTest, BuildsAMeshFromTriangles) {
    // The capture has to exist before Build runs in order to hold what Build logs.
    LogCapture log;
    EXPECT_TRUE(nav().Build(WallStripMap()));
    EXPECT_TRUE(nav().isBuilt());
    EXPECT_TRUE(nav().lastError().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// One way to break a good input: spoil alters a fresh plane or its settings, and message is a part
// of the error text expected for it.
struct BadBuild {
    std::string name;
    std::function<void(NavMeshSource&, NavMeshBuildSettings&)> spoil;
    std::string message;
};

TEST_F(NavigationTest, RefusesBadSourcesWithAMessage) {
    // The plane they start from is one rectangle: 4 vertices, 6 indices and 2 area ids. Removing
    // one index leaves 5, which is not whole triangles, and removing one area leaves a triangle
    // without an id.
    const BadBuild cases[] = {
        {"empty", [](NavMeshSource& s, NavMeshBuildSettings&) { s = {}; }, "no triangles"},
        {"index out of range", [](NavMeshSource& s, NavMeshBuildSettings&) { s.indices[4] = 99; },
         "names no vertex"},
        {"ragged indices", [](NavMeshSource& s, NavMeshBuildSettings&) { s.indices.pop_back(); },
         "not a multiple of 3"},
        {"missing areas", [](NavMeshSource& s, NavMeshBuildSettings&) { s.areas.pop_back(); },
         "area ids"},
        {"area too high", [](NavMeshSource& s, NavMeshBuildSettings&) { s.areas[1] = 40; },
         "has area 40"},
        {"tile too big", [](NavMeshSource&, NavMeshBuildSettings& b) { b.tileSize = 300; },
         "tile size"},
        {"nothing walkable",
         [](NavMeshSource& s, NavMeshBuildSettings&) { s.areas.assign(s.areas.size(), 1); },
         "nothing in the source is walkable"},
        {"all too steep",
         [](NavMeshSource& s, NavMeshBuildSettings&) {
             // Height takes the old z, so the corner (40, 0, 40) becomes (40, 40, 0) and both
             // triangles face sideways.
             for (Vec3& v : s.vertices) v = {v.x, v.z, 0};  // the plane stood on its edge
         },
         "nothing in the source is walkable"},
        // Tile counts that overflow an int once multiplied by the layers.
        {"400000 units wide", [](NavMeshSource& s, NavMeshBuildSettings&) { s = OpenPlane(4e5f); },
         "more than one mesh holds"},
        {"1e38 units wide", [](NavMeshSource& s, NavMeshBuildSettings&) { s = OpenPlane(1e38f); },
         "more than one mesh holds"},
        {"a road 3e38 wide",
         [](NavMeshSource& s, NavMeshBuildSettings&) {
             // The width of 3e38 still fits in a float, whose largest value is about 3.4e38, so
             // the extent is finite but far too large.
             s = FromRects({{-1.5e38f, 0, 1.5e38f, 8}});
         },
         "more than one mesh holds"},
        {"from the lowest float to the highest",
         [](NavMeshSource& s, NavMeshBuildSettings&) {
             // Here the vertices are finite but their difference, 6.8e38, is not as a float. The
             // size message is expected, not the one about vertices that are not finite.
             s = FromRects({{-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f}});
         },
         "more than one mesh holds"},
        {"infinite vertex",
         [](NavMeshSource& s, NavMeshBuildSettings&) { s.vertices[2].x = INFINITY; },
         "vertex 2 is not a finite number"},
        {"NaN vertex", [](NavMeshSource& s, NavMeshBuildSettings&) { s.vertices[1].y = NAN; },
         "vertex 1 is not a finite number"},
    };
    for (const BadBuild& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source and new settings per case keep one case's damage out of the next.
        NavMeshSource source = OpenPlane();
        NavMeshBuildSettings settings;
        c.spoil(source, settings);
        // A capture made inside the loop starts empty, so an error logged for an earlier case
        // cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(nav().Build(source, settings));
        EXPECT_FALSE(nav().isBuilt());
        EXPECT_NE(nav().lastError().find(c.message), std::string::npos) << nav().lastError();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Navigation mesh not built: "));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        // The point lies on the unspoiled plane, so a hit here would mean that a refused build had
        // left something to query.
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 5));
    }
}

// 14.4-unit tiles (48 cells of 0.3), and with 256 layers a tile only 64
// tiles fit in one mesh: 8 by 8 is the most.
TEST_F(NavigationTest, TheTileLimitRefusesOneTileMoreThanTheMeshHolds) {
    NavMeshBuildSettings settings;
    settings.maxLayersPerTile = 256;
    // The sizes below hold for a limit of 64 tiles only; if the constant changes, this stops the
    // test before it judges the wrong limit.
    ASSERT_EQ(NavWorld::kMaxTileLayers / settings.maxLayersPerTile, 64);
    // 114 units over 14.4 are 7.9 tiles, rounded up to 8 each way, and 8 by 8 is exactly 64.
    EXPECT_TRUE(nav().Build(OpenPlane(114), settings)) << nav().lastError();
    LogCapture log;
    // Two units more in z give 116 / 14.4, about 8.06, so a ninth row is begun, and 8 by 9 makes
    // 72 tiles.
    EXPECT_FALSE(nav().Build(FromRects({{0, 0, 114, 116}}), settings));
    EXPECT_NE(nav().lastError().find("spans 8 by 9 tiles, more than one mesh holds"),
              std::string::npos)
        << nav().lastError();
}

TEST(NavNextPow2, IsAPowerOfTwoAtOrAboveEveryInput) {
    constexpr std::uint64_t kTop = std::uint64_t(1) << 63;
    // Zero gives 1, and a power of two gives itself. Above 2^63 the result stays at 2^63, the one
    // range where it is below the input.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {16384, 16384},
        {16385, 32768},
        {0x80000000u, 0x80000000u},
        {0x80000001u, std::uint64_t(1) << 32},  // overflowed 32 bits and never ended
        {0xffffffffu, std::uint64_t(1) << 32},
        {kTop, kTop},
        {kTop + 1, kTop},  // nothing higher in 64 bits
        {~std::uint64_t(0), kTop},
    };
    for (auto [in, out] : cases) EXPECT_EQ(NavNextPow2(in), out) << in;
}

TEST_F(NavigationTest, QueriesWithoutAMeshFindNothing) {
    // No Build comes first in this test, so the queries meet a system without a mesh and must
    // report that nothing was found.
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 10));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, {2, 0, 2}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
}

struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    int mask;
    bool found;
    float distance;  // expected, when found
};

TEST_F(NavigationTest, SamplePositionFindsTheNearestPointWithinReach) {
    BuildWallStrip();
    // Distances follow from the map and the radius of 0.5. In the gap, x 20 is 1.5 from the mesh
    // edges at 18.5 and 21.5. From (30, 30) the strike area ends 14 away at z 16; from its middle
    // at (30, 10) plain ground begins 6 away.
    const SampleCase cases[] = {
        {"on the mesh", {10, 0, 10}, 1, NavMesh::AllAreas, true, 0},
        {"above the mesh", {10, 3, 10}, 5, NavMesh::AllAreas, true, 3},
        {"above, out of reach", {10, 3, 10}, 2, NavMesh::AllAreas, false, 0},
        // The gap is 2 wide and the mesh keeps an agent radius from its edges.
        {"in the gap", {20, 0, 10}, 3, NavMesh::AllAreas, true, 1.5f},
        {"far off", {200, 0, 200}, 10, NavMesh::AllAreas, false, 0},
        {"far off, wide search", {10, 0, -30}, 50, NavMesh::AllAreas, true, 30.6f},
        {"strike area only", {30, 0, 30}, 30, 1 << 4, true, 14},
        {"plain ground only", {30, 0, 10}, 10, 1 << 0, true, 6},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // The remaining checks need a point that was found; for a miss the expected distance is a
        // filler.
        if (!c.found) continue;
        // The mesh is made of cells 0.3 wide, so its edges may lie about one cell from the ideal
        // line.
        EXPECT_NEAR(hit.distance, c.distance, 0.35f);
        // The reported distance must be the full 3D one: a point 3 above the mesh is 3 away, not
        // 0.
        EXPECT_NEAR(glm::distance(hit.position, c.point), hit.distance, 1e-3f);
        // A search limited to one area must name that area's bit in the hit. With all areas
        // allowed the mask is not checked.
        if (c.mask != NavMesh::AllAreas) {
            EXPECT_EQ(hit.mask, c.mask);
        }
    }
}

struct PathCase {
    const char* name;
    Vec3 from, to;
    bool result;
    NavMeshPathStatus status;
};

TEST_F(NavigationTest, CalculatePathReportsCompletePartialAndInvalid) {
    BuildWallStrip();
    // A partial path counts as success and returns true; only a start off the mesh makes the query
    // fail. The goal at z -6 is about 6.5 from the mesh edge, so its path ends well short.
    const PathCase cases[] = {
        {"around the gap", {10, 0, 10}, {30, 0, 10}, true, NavMeshPathStatus::PathComplete},
        {"to the island", {10, 0, 10}, {52, 0, 2}, true, NavMeshPathStatus::PathPartial},
        {"goal off the mesh", {10, 0, 10}, {10, 0, -6}, true, NavMeshPathStatus::PathPartial},
        {"start off the mesh", {100, 0, 100}, {10, 0, 10}, false, NavMeshPathStatus::PathInvalid},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path), c.result);
        EXPECT_EQ(path.status, c.status);
        // A failed query must leave no corners behind that a caller could follow by mistake.
        if (!c.result) {
            EXPECT_TRUE(path.corners.empty());
            continue;
        }
        ASSERT_GE(path.corners.size(), 2u);
        EXPECT_LT(glm::distance(path.corners.front(), c.from), 0.3f);
        // The last corner tells the two apart: a complete path ends at the goal, a partial one at
        // least 1 unit from it.
        float endGap = glm::distance(path.corners.back(), c.to);
        if (c.status == NavMeshPathStatus::PathComplete)
            EXPECT_LT(endGap, 0.3f);
        else
            EXPECT_GT(endGap, 1.0f);
    }
    // The complete path bends through the gap at z 34..40.
    NavMeshPath around;
    NavMesh::CalculatePath(left, right, NavMesh::AllAreas, around);
    // Start, the two corners of the gap and the goal make four. The shortest way to the gap's
    // middle and back is twice hypot(10, 24), 52 units, less 1 for tolerance.
    EXPECT_GE(around.corners.size(), 4u);
    EXPECT_GT(around.Length(), 2 * std::hypot(10.f, 24.f) - 1);
    bool throughGap = false;
    // One corner in the box around the gap is enough; a path cutting straight through the strip
    // would have none.
    for (const Vec3& c : around.corners) throughGap |= c.z > 33.5f && c.x > 18 && c.x < 22;
    EXPECT_TRUE(throughGap);
}

TEST_F(NavigationTest, PathsAvoidAreasOutsideTheMask) {
    // A plane crossed by a strip of area 5: with area 5 masked out the way
    // across is closed.
    ASSERT_TRUE(nav().Build(FromRects({{0, 0, 40, 40}, {0, 18, 40, 22, 5}})));
    EXPECT_EQ(PathStatus({10, 0, 10}, {10, 0, 30}), NavMeshPathStatus::PathComplete);
    NavMeshPath path;
    // The mask holds every area bit except 5. The strip runs the full width from x 0 to 40, so
    // there is no way round it and the path ends at its near side.
    NavMesh::CalculatePath({10, 0, 10}, {10, 0, 30}, ~(1 << 5), path);
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationTest, TriangulationCarriesTheStrikeArea) {
    BuildWallStrip();
    NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    // One area id belongs to three indices; the loop below relies on that when it reads the
    // corners of triangle t from t * 3.
    ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
    float strike = 0, all = 0;
    for (std::size_t t = 0; t < tri.areas.size(); ++t) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(std::size_t(tri.indices[t * 3 + k]), tri.vertices.size());
        const Vec3& a = tri.vertices[std::size_t(tri.indices[t * 3])];
        const Vec3& b = tri.vertices[std::size_t(tri.indices[t * 3 + 1])];
        const Vec3& c = tri.vertices[std::size_t(tri.indices[t * 3 + 2])];
        // Half the cross product of two edges, seen from above. The absolute value makes the
        // winding irrelevant.
        float area = 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
        EXPECT_TRUE(tri.areas[t] == 0 || tri.areas[t] == 4) << tri.areas[t];
        if (tri.areas[t] == 4) strike += area;
        all += area;
    }
    // The strike area lies inside the right half, away from its edges, so it loses no margin and
    // must keep its 12 by 12 within 2 percent.
    EXPECT_NEAR(strike, kStrikeArea, kStrikeArea * 0.02f);
    // Everything walkable minus the agent-radius margin along the edges.
    EXPECT_GT(all, 19 * 40 * 2 * 0.85f);
    // The upper bound is the two halves, 1520, plus 12 for the gap and 25 for the island. The
    // strike area lies over ground already counted and adds nothing.
    EXPECT_LT(all, 19 * 40 * 2 + 12 + 25);
}

TEST_F(NavigationTest, ObstacleClosesTheGapAtTheNextFrameAndReopensWhenDisabled) {
    BuildWallStrip();
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathComplete);
    // The box reaches past the gap on all sides: x 18.75 to 21.25 and z 33.5 to 40.5.
    NavMeshObstacle* wall = MakeBox({20, 1, 37}, {2.5f, 2, 7});
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathComplete) << "carved too early";
    Step();
    EXPECT_TRUE(wall->isCarved());
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathPartial);
    // The same component is switched off and on again, so the hole must be given back and then cut
    // a second time, each within one Step.
    wall->SetEnabled(false);
    Step();
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathComplete);
    wall->SetEnabled(true);
    Step();
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathPartial);
    wall->gameObject()->transform().localPosition = {20, 1, 20};  // moved off the gap
    Step(2);                                                      // noted, then carved
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathComplete);
    // With carving off, the move back over the gap must leave the mesh alone, even after the two
    // frames that were enough for the move before.
    wall->carving = false;
    wall->gameObject()->transform().localPosition = {20, 1, 37};
    Step(2);
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(wall->isCarved());
}

// Switches the obstacle on in its Update and records what a path query sees
// later in the same frame and at the end of the next one.
class WallSwitch : public Component {
public:
    // Set by the test and not owned here; it has to be in place before the switch frame comes.
    NavMeshObstacle* wall = nullptr;
    int switchFrame = 0;
    // Pairs of frame number and path status, one added per LateUpdate.
    std::vector<std::pair<int, NavMeshPathStatus>> seen;
    // Comparing for equality switches the wall on in one frame only. LateUpdate of that frame then
    // queries with the wall enabled but not yet carved.
    void Update() override {
        if (Time::frameCount == switchFrame) wall->SetEnabled(true);
    }
    void LateUpdate() override {
        NavMeshPath path;
        NavMesh::CalculatePath({10, 0, 10}, {30, 0, 10}, NavMesh::AllAreas, path);
        seen.push_back({Time::frameCount, path.status});
    }
};

TEST_F(NavigationTest, CarvingWaitsForTheNextFramesUpdate) {
    BuildWallStrip();
    NavMeshObstacle* wall = MakeBox({20, 1, 37}, {2.5f, 2, 7});
    // Disabled before the first Step, so the wall has not carved anything when the probe begins to
    // record.
    wall->SetEnabled(false);
    Step();
    WallSwitch* probe;
    {
        BuildScope scope;
        probe = GameObject::Create("Probe")->AddComponent<WallSwitch>();
        probe->wall = wall;
    }
    Step();
    // If the last step was frame n, the switch comes at n + 2, and the three steps below run up to
    // n + 3. With the entry already made for n, that gives four entries.
    probe->switchFrame = Time::frameCount + 2;
    Step(3);
    ASSERT_EQ(probe->seen.size(), 4u);
    const int f = probe->switchFrame;
    for (auto [frame, status] : probe->seen) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(status,
                  frame <= f ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
    }
    // The last entry must be the frame after the switch; without it the loop could pass with no
    // carved frame among the entries.
    EXPECT_EQ(probe->seen.back().first, f + 1);
}

// A wall and two points on opposite sides of it. The yaw is in degrees.
struct WallCase {
    const char* name;
    Vec3 position, size;
    float yaw;
    Vec3 from, to;
};

TEST_F(NavigationTest, LongWallsAreCarvedAcrossManyTiles) {
    // 16-cell tiles are 4.8 units: a wall across the 40-unit plane touches
    // far more than the 8 tiles one obstacle can carve.
    NavMeshBuildSettings settings;
    settings.tileSize = 16;
    ASSERT_TRUE(nav().Build(OpenPlane(), settings));
    // The walls are longer than the plane in their direction, so no path gets round an end: 44
    // against 40, and 60 against a diagonal of about 56.6. The third is 44 long in z and turned by
    // 90 degrees, which lays it along x like the first.
    const WallCase cases[] = {
        {"straight", {20, 1, 20}, {44, 2, 1}, 0, {10, 0, 10}, {10, 0, 30}},
        {"diagonal", {20, 1, 20}, {60, 2, 1}, -45, {30, 0, 10}, {10, 0, 30}},
        {"turned a quarter", {20, 1, 20}, {1, 2, 44}, 90, {10, 0, 10}, {10, 0, 30}},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This also shows that the previous round's wall has left no hole.
        EXPECT_EQ(PathStatus(c.from, c.to), NavMeshPathStatus::PathComplete);
        NavMeshObstacle* wall = MakeBox(c.position, c.size, c.yaw);
        Step();
        EXPECT_TRUE(wall->isCarved());
        EXPECT_EQ(PathStatus(c.from, c.to), NavMeshPathStatus::PathPartial);
        // Destroying the object must give the ground back as disabling does, once a frame has
        // passed.
        DestroyImmediate(wall->gameObject());
        Step();
        EXPECT_EQ(PathStatus(c.from, c.to), NavMeshPathStatus::PathComplete);
    }
}

TEST_F(NavigationTest, HundredsOfObstaclesInOneFrameAreAllCarved) {
    ASSERT_TRUE(nav().Build(OpenPlane()));
    std::vector<Vec3> centers;
    {
        BuildScope scope;
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z) {
                // The centre is kept at ground height for the query later, while the post itself
                // stands 1 higher. Twelve by twelve posts, 3 apart, fill the plane from 3 to 36.
                Vec3 c{3.0f + x * 3.0f, 0, 3.0f + z * 3.0f};
                GameObject* go = GameObject::Create("Post");
                go->transform().localPosition = c + Vec3{0, 1, 0};
                auto* post = go->AddComponent<NavMeshObstacle>();
                post->shape = NavMeshObstacle::Shape::Cylinder;
                post->radius = 0.4f;
                centers.push_back(c);
            }
    }
    // A single Step has to carve all 144 posts.
    Step();
    EXPECT_EQ(nav().obstacleCount(), centers.size());
    // Each post keeps the mesh clear of itself. (The hole's outline is the
    // voxel circle simplified, so it can be a diamond inside the widened radius.)
    int open = 0;
    for (const Vec3& c : centers) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(c, hit, 3));
        // A radius of 0.4 widened by the agent's 0.5 makes 0.9. A diamond inside that circle comes
        // as near as 0.9 / sqrt(2), about 0.64, which still clears the limit of 0.55. An uncarved
        // post would give a distance near 0.
        if (hit.distance < 0.4f + 0.15f) ++open;
    }
    EXPECT_EQ(open, 0);
}

TEST_F(NavigationTest, RebuildKeepsStandingObstacles) {
    BuildWallStrip();
    MakeBox({20, 1, 37}, {2.5f, 2, 7});
    Step();
    ASSERT_EQ(PathStatus(left, right), NavMeshPathStatus::PathPartial);
    // The source knows nothing of the wall, so the new mesh starts with the gap open. The
    // component that still stands there must carve it again by the next frame.
    BuildWallStrip();
    Step();
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathPartial);
    // Clearing acts without a Step. The status turns from partial to invalid, since there is no
    // mesh left to start on.
    nav().Clear();
    EXPECT_FALSE(nav().isBuilt());
    EXPECT_EQ(PathStatus(left, right), NavMeshPathStatus::PathInvalid);
}

}  // namespace
}  // namespace ww::test
