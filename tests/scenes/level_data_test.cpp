// The level files: Level 1 loads and holds a playable battlefield (checked on
// a walkability grid, without the navigation library), the navigation source
// carries the strike area, and broken files are refused with a message that
// names the file and the problem.
#include "scenes/level_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "airstrike/triangule.h"
#include "platform/navigation/navigation.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// ---- a walkability grid of a map --------------------------------------------

bool InBox(const MapBox& box, float x, float z) {
    // The point is turned by the opposite of the box's yaw about the box's centre, after which the
    // box can be treated as unrotated. Height plays no part and the edges belong to the box: with
    // centre (5, 5) and size 10 by 2, x runs from 0 to 10 and z from 4 to 6.
    Vec3 local = RotateYaw(Vec3{x, 0, z} - Vec3{box.center.x, 0, box.center.z}, -box.yawDegrees);
    return std::abs(local.x) <= box.size.x * 0.5f && std::abs(local.z) <= box.size.z * 0.5f;
}

// Cells of 0.25 units: walkable where a walkable triangle covers the cell's
// centre, shrunk by the agent radius as the navigation build does, then with
// the given boxes (standing wall obstacles and the like) cut out as they are.
class WalkGrid {
public:
    // Fine enough that the default agent radius of 0.5 comes to a whole 2 cells.
    static constexpr float kCell = 0.25f;

    // The order matters: the bounds size the grid, the triangles fill it, and the erosion comes
    // last because it needs the finished surface. Eroding triangle by triangle would open gaps
    // along shared edges. A radius of 0 keeps the ground as authored.
    explicit WalkGrid(const LevelMap& map, float agentRadius = 0.5f) {
        NavMeshSource src = BuildNavMeshSource(map);
        for (const Vec3& v : src.vertices) {
            min_ = glm::min(min_, Vec2{v.x, v.z});
            max_ = glm::max(max_, Vec2{v.x, v.z});
        }
        // The extra cell gives a point exactly on the far edge an index: a map 10 units wide has
        // 41 columns, and x 10 falls into column 40.
        w_ = int((max_.x - min_.x) / kCell) + 1;
        h_ = int((max_.y - min_.y) / kCell) + 1;
        cells_.assign(std::size_t(w_ * h_), 0);
        for (std::size_t t = 0; t < src.indices.size(); t += 3)
            MarkTriangle(src.vertices[std::size_t(src.indices[t])],
                         src.vertices[std::size_t(src.indices[t + 1])],
                         src.vertices[std::size_t(src.indices[t + 2])]);
        Erode(int(std::ceil(agentRadius / kCell)));
    }

    // Runs after the erosion, so the box is cut at its own size and not widened by the agent
    // radius. A cut cannot be undone, which is why the tests build a new grid for each arrangement
    // of the wall.
    void Cut(const MapBox& box) {
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                if (InBox(box, X(i), Z(j))) cells_[Index(i, j)] = 0;
    }

    // The indexes are tested before the cell is read, so a point whose cell lies off the grid
    // answers false. The height of the point is ignored.
    bool Walkable(const Vec3& p) const {
        int i = int((p.x - min_.x) / kCell), j = int((p.z - min_.y) / kCell);
        return i >= 0 && j >= 0 && i < w_ && j < h_ && cells_[Index(i, j)];
    }

    // A flood fill from cell to cell over the four sides. Diagonal steps are left out, so the fill
    // cannot slip between two blocked cells that touch at a corner.
    bool Reachable(const Vec3& from, const Vec3& to) const {
        // Besides answering for blocked ends, this guarantees that both points have a cell, so the
        // unchecked indexes from cellOf stay inside the arrays.
        if (!Walkable(from) || !Walkable(to)) return false;
        std::vector<std::uint8_t> seen(cells_.size(), 0);
        std::deque<std::pair<int, int>> open;
        auto cellOf = [&](const Vec3& p) {
            return std::pair<int, int>{int((p.x - min_.x) / kCell), int((p.z - min_.y) / kCell)};
        };
        auto goal = cellOf(to);
        open.push_back(cellOf(from));
        // Cells are marked when they are queued, not when they are taken out, so a cell enters the
        // queue once at most and the search ends.
        seen[Index(open.front().first, open.front().second)] = 1;
        while (!open.empty()) {
            auto [i, j] = open.front();
            open.pop_front();
            if (std::pair<int, int>{i, j} == goal) return true;
            const int di[] = {1, -1, 0, 0}, dj[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int ni = i + di[k], nj = j + dj[k];
                if (ni < 0 || nj < 0 || ni >= w_ || nj >= h_) continue;
                std::size_t n = Index(ni, nj);
                if (!cells_[n] || seen[n]) continue;
                seen[n] = 1;
                open.emplace_back(ni, nj);
            }
        }
        return false;
    }

private:
    // X and Z give the centre of a cell, half a cell past its corner: column 0 is tested at 0.125
    // units from the edge.
    float X(int i) const { return min_.x + (float(i) + 0.5f) * kCell; }
    float Z(int j) const { return min_.y + (float(j) + 0.5f) * kCell; }
    // Row by row: j counts rows along z and i counts columns along x. The indexes must have been
    // checked by the caller.
    std::size_t Index(int i, int j) const { return std::size_t(j * w_ + i); }

    // Marks the cells whose centre has no negative barycentric weight. Dividing by the signed area
    // of the whole makes the weights positive inside for either winding, and it needs a triangle
    // with some area; the loader refuses flat ones.
    void MarkTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        auto cross = [](Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; };
        Vec2 pa{a.x, a.z}, pb{b.x, b.z}, pc{c.x, c.z};
        float whole = cross(pb - pa, pc - pa);
        Vec2 lo = glm::min(pa, glm::min(pb, pc)), hi = glm::max(pa, glm::max(pb, pc));
        // The search is limited to the triangle's bounding box with about a cell to spare on each
        // side, clamped to the grid so that the index stays in range.
        for (int j = std::max(0, int((lo.y - min_.y) / kCell) - 1);
             j < std::min(h_, int((hi.y - min_.y) / kCell) + 2); ++j)
            for (int i = std::max(0, int((lo.x - min_.x) / kCell) - 1);
                 i < std::min(w_, int((hi.x - min_.x) / kCell) + 2); ++i) {
                Vec2 q{X(i), Z(j)};
                float wa = cross(pb - q, pc - q) / whole, wb = cross(pc - q, pa - q) / whole,
                      wc = cross(pa - q, pb - q) / whole;
                // Zero counts as inside, so a centre lying on the edge between two triangles does
                // not leave a seam that would block the flood fill.
                if (wa >= 0 && wb >= 0 && wc >= 0) cells_[Index(i, j)] = 1;
            }
    }

    // Keeps a cell if the whole square of 2r + 1 cells around it is walkable: 5 by 5 for r 2.
    // Places off the grid count as blocked, so the surface also draws back from the grid's border.
    // With r 0 nothing changes.
    void Erode(int r) {
        // Written to a second buffer, because clearing cells in place would make their neighbours
        // fail as well and the erosion would eat on across the grid.
        std::vector<std::uint8_t> out(cells_.size(), 0);
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i) {
                bool keep = cells_[Index(i, j)] != 0;
                for (int dj = -r; keep && dj <= r; ++dj)
                    for (int di = -r; keep && di <= r; ++di) {
                        int ni = i + di, nj = j + dj;
                        keep = ni >= 0 && nj >= 0 && ni < w_ && nj < h_ && cells_[Index(ni, nj)];
                    }
                out[Index(i, j)] = keep;
            }
        cells_ = std::move(out);
    }

    // The y of these two holds the world's z. They start inverted, so the first vertex sets both
    // ends.
    Vec2 min_{1e9f, 1e9f}, max_{-1e9f, -1e9f};
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> cells_;
};

// ---- Level 1 ---------------------------------------------------------------

class Level1 : public ::testing::Test {
protected:
    // The map is parsed once for the whole suite. Tests share it through a const reference and
    // copy it into grids, so none can change it for the next.
    static void SetUpTestSuite() {
        mapResult_ = new DataResult<LevelMap>(LoadLevelMap(LevelMapPath(1)));
    }
    static void TearDownTestSuite() {
        delete mapResult_;
        mapResult_ = nullptr;
    }
    // Stops the test when the map did not load, so map() can dereference the value.
    void SetUp() override { ASSERT_TRUE(mapResult_->ok()) << mapResult_->error; }
    const LevelMap& map() const { return *mapResult_->value; }

    // The grid with every wall section standing except `broken` (-1: none).
    WalkGrid GridWithWalls(int broken = -1) const {
        // A new grid each time, since cut boxes cannot be put back. The index of the broken
        // section is simply skipped, and -1 matches none.
        WalkGrid grid(map());
        for (std::size_t i = 0; i < map().walls.size(); ++i)
            if (int(i) != broken) grid.Cut(map().walls[i].obstacle);
        return grid;
    }

    // A pointer, so that the load happens in SetUpTestSuite and not during static initialisation.
    static inline DataResult<LevelMap>* mapResult_ = nullptr;
};

TEST_F(Level1, RecordLoadsAndNamesItsMap) {
    DataResult<LevelRecordData> record = LoadLevelRecord(LevelRecordPath(1));
    ASSERT_TRUE(record.ok()) << record.error;
    const LevelRecordData& r = *record.value;
    EXPECT_EQ(r.levelNumber, 1);
    EXPECT_EQ(MapPathFor(r), LevelMapPath(1));
    EXPECT_GE(r.totalWaves, 9);
    EXPECT_GE(r.startingCoins, 300);
    EXPECT_GT(r.villageLifes, 0);
    EXPECT_FALSE(r.isLocked);
    EXPECT_EQ(r.state, LevelRecordData::UNDER_ATTACK);
    bool diamonds = false;
    // One diamond reward among any number of others is enough.
    for (const PriceData& p : r.currencyRewards) diamonds |= p.currency == PriceData::DIAMONTS;
    EXPECT_TRUE(diamonds);
    EXPECT_NE(r.colors.groundColor, r.colors.pathColor);
    // Six digits in the file give an opaque colour. The outer parentheses keep the macro from
    // taking the commas in the braces as separate arguments.
    EXPECT_EQ(r.colors.pathColor, (Rgba8{0xC8, 0xA4, 0x6E, 0xFF}));
}

TEST_F(Level1, HasTheBattlefieldABattleNeeds) {
    const LevelMap& m = map();
    EXPECT_EQ(m.name, "Level 1");
    EXPECT_EQ(m.spawnPoints.size(), 2u);
    EXPECT_GE(m.walls.size(), 5u);
    ASSERT_GE(m.buildLocations.size(), 8u);
    int special = 0;
    for (const BuildLocationData& b : m.buildLocations) special += b.special;
    EXPECT_GE(special, 2);
    // Asserted because the next line reads the first fork.
    ASSERT_FALSE(m.forks.empty());
    EXPECT_GE(m.forks[0].nextAreas.size(), 2u);
    EXPECT_FALSE(m.camera.battle.empty());
    EXPECT_FALSE(m.camera.groundBuilding.empty());
    EXPECT_TRUE(m.camera.prebattle.has_value());
    EXPECT_GT(StrikeAreaSize(m), 100.0f);

    // The path checker has to start within 1 unit of a spawn point; otherwise the road it reports
    // on would not be the one the enemies take. One matching spawn point will do.
    bool startAtSpawn = false;
    for (const SpawnPointData& s : m.spawnPoints) {
        EXPECT_GT(glm::distance(s.position, m.village.destination), 60.0f) << s.id;
        startAtSpawn |= glm::distance(s.position, m.pathCheckerStart) < 1.0f;
    }
    EXPECT_TRUE(startAtSpawn);
}

TEST_F(Level1, PointsThatAgentsWalkToLieOnTheRoads) {
    WalkGrid grid(map());
    for (const SpawnPointData& s : map().spawnPoints)
        EXPECT_TRUE(grid.Walkable(s.position)) << s.id;
    EXPECT_TRUE(grid.Walkable(map().village.destination));
    for (const TargetAreaData& a : map().areas) {
        // Every random destination of the area: x and z in [min + 2, max - 1].
        Vec3 lo = a.box.center - a.box.size * 0.5f + Vec3{2, 0, 2};
        // For an area from x 44 to x 56 this gives corners at 46 and 55. The uneven margins add up
        // to 3 units, the least width the loader accepts for an area, so the corners never swap
        // sides.
        Vec3 hi = a.box.center + a.box.size * 0.5f - Vec3{1, 0, 1};
        for (Vec3 corner : {lo, hi, Vec3{lo.x, 0, hi.z}, Vec3{hi.x, 0, lo.z}})
            EXPECT_TRUE(grid.Walkable(corner)) << a.id << " " << corner.x << "," << corner.z;
    }
}

TEST_F(Level1, BuildLocationsStandBesideTheRoads) {
    // A radius of 0 leaves the roads at full width, so a tower touching even the outermost strip
    // of road is found.
    WalkGrid grid(map(), 0);
    for (const BuildLocationData& b : map().buildLocations) {
        // The tower's 6 x 6 tap box stays off the road, and a road is near.
        for (float dx : {-3.0f, 0.0f, 3.0f})
            for (float dz : {-3.0f, 0.0f, 3.0f})
                EXPECT_FALSE(grid.Walkable(b.position + Vec3{dx, 0, dz})) << b.id;
        // Looks at a 21 by 21 raster of points, 1 unit apart, up to 10 units from the location on
        // each axis.
        bool roadNear = false;
        for (float dx = -10; dx <= 10; dx += 1)
            for (float dz = -10; dz <= 10; dz += 1)
                roadNear |= grid.Walkable(b.position + Vec3{dx, 0, dz});
        EXPECT_TRUE(roadNear) << b.id;
        // Troops stand above the tower's foot.
        EXPECT_GT(b.troopSpot.y, b.position.y) << b.id;
    }
}

TEST_F(Level1, TheStandingWallClosesTheRoadAndAnyBrokenSectionOpensIt) {
    const Vec3 village = map().village.destination;
    // With all sections standing, neither the village nor the gate may be reached from a spawn
    // point.
    WalkGrid closed = GridWithWalls();
    for (const SpawnPointData& s : map().spawnPoints) {
        EXPECT_FALSE(closed.Reachable(s.position, village)) << s.id;
        EXPECT_FALSE(closed.Reachable(s.position, map().gate.center))
            << "the gate is behind the wall";
    }
    // Shows that the village and the gate are walkable and joined to each other, so the refusals
    // above come from the wall and not from a blocked end.
    EXPECT_TRUE(closed.Reachable(village, map().gate.center));
    // The sections are opened one at a time, with the others standing. Each gap alone must be wide
    // enough for the shrunk road to pass through.
    for (int i = 0; i < int(map().walls.size()); ++i) {
        WalkGrid open = GridWithWalls(i);
        for (const SpawnPointData& s : map().spawnPoints)
            EXPECT_TRUE(open.Reachable(s.position, village))
                << s.id << " with " << map().walls[std::size_t(i)].id << " broken";
    }
}

TEST_F(Level1, EveryRoadPassesTheForkAndTheGate) {
    const TargetAreaData* meet = map().FindArea("meet");
    ASSERT_NE(meet, nullptr);
    // First the uncut grid, to show that a road exists at all; only then does failing to get
    // through the cut grid say something about the forks.
    WalkGrid grid(map());
    for (const SpawnPointData& s : map().spawnPoints)
        EXPECT_TRUE(grid.Reachable(s.position, meet->box.center)) << s.id;
    // All forks are cut out together, so any road that is still left would be one that goes round
    // them.
    for (const ForkAreaData& f : map().forks) grid.Cut(f.box);
    for (const SpawnPointData& s : map().spawnPoints)
        EXPECT_FALSE(grid.Reachable(s.position, meet->box.center)) << s.id << " got round the fork";

    // The first grid has lost its forks, so the gate is tested on a fresh one. With the gate cut,
    // no spawn point may reach the village.
    WalkGrid noGate(map());
    noGate.Cut(map().gate);
    for (const SpawnPointData& s : map().spawnPoints)
        EXPECT_FALSE(noGate.Reachable(s.position, map().village.destination))
            << s.id << " got round the gate";
}

TEST_F(Level1, BothBranchesOfTheForkLeadToTheSameLastArea) {
    std::set<std::string> lastAreas;
    // Follows each branch to the area without a nextArea and collects the ends; a set of size 1
    // means that they all meet. The loader has refused unknown links, so FindArea finds an area at
    // each step.
    for (const std::string& first : map().forks[0].nextAreas) {
        const TargetAreaData* a = map().FindArea(first);
        ASSERT_NE(a, nullptr);
        // The limit of 100 steps ends the walk even if the links ran in a circle.
        int steps = 0;
        while (!a->nextArea.empty() && steps++ < 100) a = map().FindArea(a->nextArea);
        lastAreas.insert(a->id);
    }
    EXPECT_EQ(lastAreas.size(), 1u);
    EXPECT_LE(map().forks[0].nextAreas.size(), map().areas.size());
}

TEST_F(Level1, NavMeshSourceCarriesTheStrikeArea) {
    NavMeshSource src = BuildNavMeshSource(map());
    // One area number for each triangle, three indices for each triangle. The loops below depend
    // on this when they use 3 * t.
    ASSERT_EQ(src.indices.size(), src.areas.size() * 3);
    float walkable = 0;
    for (const GroundPiece& p : map().ground)
        if (p.walkable()) walkable += p.SurfaceArea();
    float total = 0;
    for (std::size_t t = 0; t < src.areas.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            int i = src.indices[3 * t + std::size_t(k)];
            ASSERT_TRUE(i >= 0 && std::size_t(i) < src.vertices.size());
        }
        const Vec3& a = src.vertices[std::size_t(src.indices[3 * t])];
        const Vec3& b = src.vertices[std::size_t(src.indices[3 * t + 1])];
        const Vec3& c = src.vertices[std::size_t(src.indices[3 * t + 2])];
        // The y of this cross product is positive when the winding makes the triangle face up.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t << " faces down";
        // Pieces that cannot be walked on are left out of the source altogether, not passed on
        // with a mark. That is why their surface is missing from the sum above as well.
        EXPECT_NE(src.areas[t], kNavAreaNotWalkable);
        total += Triangule(a, b, c).area;
    }
    // The margin is relative, as the rounding of many float additions grows with the total.
    EXPECT_NEAR(total, walkable, walkable * 1e-4f);

    // Picks the strike triangles out of the source by their area numbers. Their sum must equal the
    // size worked out from the map itself, and the points below check that they also lie in the
    // right place.
    std::vector<Triangule> strike = StrikeArea::FromTriangles(src.vertices, src.indices, src.areas);
    ASSERT_FALSE(strike.empty());
    EXPECT_NEAR(StrikeArea::SumOfAreas(strike), StrikeAreaSize(map()), 1e-3f);
    const TargetAreaData* meet = map().FindArea("meet");
    ASSERT_NE(meet, nullptr);
    EXPECT_TRUE(StrikeArea::IsPointOver(strike, meet->box.center));
    EXPECT_FALSE(StrikeArea::IsPointOver(strike, map().spawnPoints[0].position));
    EXPECT_FALSE(StrikeArea::IsPointOver(strike, map().village.destination));
}

// ---- Level 1 on the real navigation mesh ----------------------------------

class Level1Navigation : public test::EngineTest {
protected:
    void SetUp() override {
        DataResult<LevelMap> r = LoadLevelMap(LevelMapPath(1));
        ASSERT_TRUE(r.ok()) << r.error;
        // The map is moved out of the result, because the tests need it after SetUp has returned.
        map_ = std::move(*r.value);
        ASSERT_TRUE(nav().Build(BuildNavMeshSource(map_))) << nav().lastError();
    }
    NavigationSystem& nav() { return NavigationSystem::Get(); }
    // The map stores full sizes and degrees, while the obstacle takes half extents and radians: a
    // box of 4.4 by 5 by 2 becomes 2.2, 2.5 and 1. The handle is needed to remove the section
    // again.
    NavHandle Carve(const WallSectionData& w) {
        return nav().AddObstacle(NavObstacleShape::Box(w.obstacle.center, w.obstacle.size * 0.5f,
                                                       glm::radians(w.obstacle.yawDegrees)));
    }
    // The status alone tells open from closed, since a blocked road may still yield a partial
    // path.
    NavMeshPathStatus RoadToVillage(const SpawnPointData& s) {
        NavMeshPath path;
        NavMesh::CalculatePath(s.position, map_.village.destination, NavMesh::AllAreas, path);
        return path.status;
    }
    LevelMap map_;
};

TEST_F(Level1Navigation, StrikeTrianglesCoverTheAuthoredStrikeArea) {
    NavMeshTriangulation mesh = NavMesh::CalculateTriangulation();
    std::vector<Triangule> strike =
        StrikeArea::FromTriangles(mesh.vertices, mesh.indices, mesh.areas);
    ASSERT_FALSE(strike.empty());
    // Unlike the source, the built mesh does not keep the authored outline exactly, so 2 percent
    // are allowed where the source test allows 0.001.
    EXPECT_NEAR(StrikeArea::SumOfAreas(strike), StrikeAreaSize(map_), StrikeAreaSize(map_) * 0.02f);
}

TEST_F(Level1Navigation, WallClosesTheRoadAndEachBreakOpensIt) {
    // Before anything is carved the road must be open; without this check a mesh with no road at
    // all would pass the closed test below.
    for (const SpawnPointData& s : map_.spawnPoints)
        EXPECT_EQ(RoadToVillage(s), NavMeshPathStatus::PathComplete) << s.id;
    std::vector<NavHandle> sections;
    for (const WallSectionData& w : map_.walls) sections.push_back(Carve(w));
    // The sections are queued and then applied in one go. The test applies each change before it
    // asks for a path.
    nav().ApplyObstacleChanges();
    for (NavHandle h : sections) EXPECT_TRUE(nav().IsObstacleCarved(h));
    for (const SpawnPointData& s : map_.spawnPoints)
        EXPECT_NE(RoadToVillage(s), NavMeshPathStatus::PathComplete) << s.id;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // One section at a time is taken out and put back, so each round starts from the closed
        // wall and opens a single gap.
        nav().RemoveObstacle(sections[i]);
        nav().ApplyObstacleChanges();
        for (const SpawnPointData& s : map_.spawnPoints)
            EXPECT_EQ(RoadToVillage(s), NavMeshPathStatus::PathComplete)
                << s.id << " with " << map_.walls[i].id << " broken";
        // The removed handle is of no more use, so the new obstacle's handle takes its place in
        // the list.
        sections[i] = Carve(map_.walls[i]);
        nav().ApplyObstacleChanges();
    }
    // A section that was not properly put back would leave the road open here.
    for (const SpawnPointData& s : map_.spawnPoints)
        EXPECT_NE(RoadToVillage(s), NavMeshPathStatus::PathComplete) << s.id << " after repair";
}

TEST_F(Level1Navigation, AreasAndEndsLieOnTheMesh) {
    std::vector<Vec3> points = {map_.village.destination, map_.pathCheckerStart, map_.gate.center};
    for (const SpawnPointData& s : map_.spawnPoints) points.push_back(s.position);
    for (const TargetAreaData& a : map_.areas) points.push_back(a.box.center);
    for (const ForkAreaData& f : map_.forks) points.push_back(f.box.center);
    for (const Vec3& p : points) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 2.0f)) << p.x << "," << p.z;
        // Compared in x and z only, because box centres lie above the ground. A nearest point more
        // than 0.1 away would mean that the point itself is off the mesh, although SamplePosition
        // found something within 2 units.
        EXPECT_LT(glm::distance(Vec2{hit.position.x, hit.position.z}, Vec2{p.x, p.z}), 0.1f);
    }
}

// ---- a small map, and broken copies of it ------------------------------------

const char* kTinyMap = R"({
  "version": 1,
  "name": "Tiny",
  "ground": [
    {"id": "road", "surface": "path", "area": 0, "quad": {"min": [0, 0], "max": [10, 40], "y": 0}},
    {"id": "patch", "surface": "path", "area": 4,
     "mesh": {"vertices": [[0, 0, 40], [10, 0, 40], [10, 0, 50], [0, 0, 50]], "indices": [0, 1, 2, 0, 2, 3]}},
    {"id": "bend", "surface": "ground", "area": 0,
     "polyline": {"points": [[5, 50], [5, 60], [15, 60]], "width": 4, "y": 0}}
  ],
  "blockers": [{"id": "rock", "center": [-3, 2, 20], "size": [6, 4, 6]}],
  "walls": [
    {"id": "w1", "position": [2, 2, 20], "size": [4, 4, 1], "life": 100,
     "obstacle": {"center": [2, 2, 20], "size": [4.4, 5, 2]}},
    {"id": "w2", "position": [6, 2, 20], "size": [4, 4, 1], "life": 100, "canRepair": false,
     "obstacle": {"center": [6, 2, 20], "size": [4.4, 5, 2]}},
    {"id": "w3", "position": [9, 2, 20], "size": [2, 4, 1], "life": 80,
     "repairPrice": {"currency": "DIAMONTS", "amount": 5},
     "obstacle": {"center": [9, 2, 20], "size": [2.4, 5, 2]}}
  ],
  "gate": {"center": [5, 1, 5], "size": [10, 2, 2]},
  "spawnPoints": [{"id": "s", "position": [5, 0, 38]}],
  "pathCheckerStart": [5, 0, 38],
  "village": {"destination": [5, 0, 2]},
  "areas": [
    {"id": "a1", "center": [5, 1, 30], "size": [8, 2, 6], "nextArea": "a2"},
    {"id": "a2", "center": [5, 1, 24], "size": [8, 2, 4]}
  ],
  "forks": [{"id": "f", "center": [5, 1, 36], "size": [10, 2, 2], "nextAreas": ["a1"]}],
  "buildLocations": [
    {"id": "b", "position": [14, 0, 20], "camera": {"position": [20, 10, 20], "lookAt": [5, 0, 20]},
     "cameraPivot": [14, 0, 20], "troopSpot": [14, 8, 20], "groundSpot": [14, 0, 20], "special": true}
  ],
  "camera": {
    "battle": [{"position": [5, 30, -10], "rotation": [45, 0, 0]}],
    "building": {"position": [5, 40, 20], "lookAt": [5, 0, 20]},
    "groundBuilding": [{"position": [5, 30, 0], "lookAt": [5, 0, 20]}],
    "mapCenter": [5, 0, 20]
  }
})";

// Holds what a record cannot do without and leaves the rest to the defaults. The colours come in
// six and eight digits and in both letter cases. The broken cases below replace fragments of this
// text, so each such fragment must occur here exactly once.
const char* kTinyRecord = R"({
  "version": 1,
  "levelNumber": 2,
  "currencyRewards": [{"currency": "DIAMONTS", "amount": 35}],
  "startingCoins": 400,
  "totalWaves": 12,
  "villageLifes": 8,
  "colors": {
    "skyTopColor": "#102030", "skyMedColor": "#102030", "skyBotColor": "#102030",
    "cloudsColor": "#FFFFFF80", "cloudShadowsColor": "#102030", "sunLightColor": "#102030",
    "groundColor": "#00FF00", "pathColor": "#a0b0c0"
  }
})";

// Files are written on demand into a folder that is removed after each test. Tests that only parse
// text never create it, and removing a folder that does not exist is no error.
class LevelFiles : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir_);
        std::string path = (dir_ / name).string();
        // Binary, so that the bytes on disk are those of the text on every platform. The temporary
        // stream closes here, before the caller opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The text with its only occurrence of `from` replaced.
    static std::string Replaced(const std::string& text, const std::string& from,
                                const std::string& to) {
        // If `from` is absent, at + 1 wraps round to 0 and the second search finds nothing either,
        // so only the first expectation reports. The text is then returned unchanged, loads
        // without error, and the calling test fails too.
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
        EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "\"" << from << "\" twice";
        if (at == std::string::npos) return text;
        return text.substr(0, at) + to + text.substr(at + from.size());
    }

    std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                                 ("ww-level-data-" + std::to_string(::getpid()));
};

TEST_F(LevelFiles, TinyMapLoadsWithEveryShapeExpanded) {
    DataResult<LevelMap> r = LoadLevelMap(Write("tiny.map.json", kTinyMap));
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelMap& m = *r.value;
    ASSERT_EQ(m.ground.size(), 3u);
    // A quad is one rectangle cut into two triangles, hence 6 indices. The polyline below gives
    // one rectangle for each of its two legs, and the mesh gives none.
    EXPECT_EQ(m.ground[0].rects.size(), 1u);
    EXPECT_EQ(m.ground[0].indices.size(), 6u);
    EXPECT_TRUE(m.ground[1].rects.empty());
    EXPECT_EQ(m.ground[1].surface, MapSurface::Path);
    EXPECT_EQ(m.ground[2].surface, MapSurface::Ground);
    EXPECT_EQ(m.ground[2].rects.size(), 2u);
    // The patch alone, 10 by 10, has area 4. The road's 400 square units have area 0 and do not
    // count.
    EXPECT_FLOAT_EQ(StrikeAreaSize(m), 100);
    // The polyline covers its corner and both legs, half the width to each side.
    WalkGrid grid(m, 0);
    // With width 4 the first leg covers x 3 to 7 and the second z 58 to 62. The points lie near
    // those edges and at the corner (5, 60), where the legs join.
    for (Vec3 p : {Vec3{5, 0, 55}, Vec3{5, 0, 60}, Vec3{6.9f, 0, 61.9f}, Vec3{13, 0, 61.5f},
                   Vec3{3.2f, 0, 52}})
        EXPECT_TRUE(grid.Walkable(p)) << p.x << "," << p.z;
    // x 8 is past the first leg's edge at 7, and z 57.5 in the next line stops short of the second
    // leg's edge at 58.
    EXPECT_FALSE(grid.Walkable(Vec3{8, 0, 55}));
    EXPECT_FALSE(grid.Walkable(Vec3{13, 0, 57.5f}));

    ASSERT_EQ(m.walls.size(), 3u);
    EXPECT_FLOAT_EQ(m.walls[2].life, 80);
    EXPECT_TRUE(m.walls[0].canRepair);
    EXPECT_FALSE(m.walls[1].canRepair);
    // The first wall names no price and gets the default of 50 coins; the third brings its own.
    EXPECT_EQ(m.walls[0].repairPrice, (PriceData{PriceData::COINS, 50}));
    EXPECT_EQ(m.walls[2].repairPrice, (PriceData{PriceData::DIAMONTS, 5}));
    // An area without a nextArea gets an empty name, which marks the end of the chain.
    EXPECT_EQ(m.areas[1].nextArea, "");
    EXPECT_EQ(m.FindArea("a1")->nextArea, "a2");
    EXPECT_TRUE(m.buildLocations[0].special);
    EXPECT_FALSE(m.camera.prebattle.has_value());

    // Placements look down +z: "lookAt" straight down, and a 45-degree pitch.
    Vec3 down = m.camera.building.rotation * kForward;
    // The camera hangs at height 40 right above its target, so the view runs parallel to the up
    // axis, where up and forward alone do not settle which way is sideways.
    EXPECT_NEAR(down.y, -1, 1e-4f);
    Vec3 pitched = m.camera.battle[0].rotation * kForward;
    // A positive pitch turns the view down: 45 degrees about x take forward to about (0, -0.707,
    // 0.707).
    EXPECT_NEAR(pitched.y, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(pitched.z, std::sqrt(0.5f), 1e-4f);
    const BuildLocationData& b = m.buildLocations[0];
    Vec3 toRoad = b.camera.rotation * kForward;
    // The general case, a slanted view: from (20, 10, 20) to (5, 0, 20) the direction is (-15,
    // -10, 0), about (-0.83, -0.55, 0) once normalised.
    Vec3 expected = glm::normalize(Vec3{5, 0, 20} - b.camera.position);
    EXPECT_NEAR(glm::distance(toRoad, expected), 0, 1e-4f);
}

TEST_F(LevelFiles, RecordFillsDefaultsForWhatItLeavesOut) {
    DataResult<LevelRecordData> r = LoadLevelRecord(Write("level_2.level.json", kTinyRecord));
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelRecordData& rec = *r.value;
    EXPECT_EQ(rec.levelNumber, 2);
    EXPECT_EQ(rec.startingCoins, 400);
    EXPECT_EQ(rec.totalWaves, 12);
    EXPECT_EQ(rec.villageLifes, 8);
    EXPECT_EQ(rec.currencyRewards, (std::vector<PriceData>{{PriceData::DIAMONTS, 35}}));
    // In eight digits the last pair is the alpha, 80 in hexadecimal; six digits, as in the next
    // line, leave it at 255.
    EXPECT_EQ(rec.colors.cloudsColor, (Rgba8{255, 255, 255, 0x80}));
    EXPECT_EQ(rec.colors.pathColor, (Rgba8{0xA0, 0xB0, 0xC0, 255}));
    EXPECT_FALSE(rec.hideTowerMesh);
    EXPECT_FALSE(rec.unlockNewFeature);
    // A record without "progress" starts safe, locked and without stars.
    EXPECT_EQ(rec.state, LevelRecordData::SAFE);
    EXPECT_TRUE(rec.isLocked);
    EXPECT_EQ(rec.stars, 0);
    // No map is named, so the path follows from the level number and lies in the levels folder,
    // even though this record was read from the test's own folder.
    EXPECT_EQ(MapPathFor(rec), LevelMapPath(2));
}

// One edit to a valid text and the refusal it must cause. `from` has to occur exactly once in the
// text, and `problem` is a part of the message, not the whole.
struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* section;  // "" when the problem is the whole file
    const char* problem;
};

// "<file>: <section>: <problem>", the section left out for whole-file problems.
void ExpectMessage(const std::string& error, const std::string& path, const BrokenCase& c) {
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.what << ": " << error;
    // The section has to follow the path directly, as in "broken.map.json: walls[2]: missing
    // field".
    if (*c.section) {
        EXPECT_NE(error.find(path + ": " + c.section + ": "), std::string::npos)
            << c.what << ": " << error;
    }
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
}

TEST_F(LevelFiles, BrokenMapsAreRefusedWithFileSectionAndProblem) {
    // Each row spoils one place. "life": 80 belongs to the third wall alone, so its errors are
    // reported for walls[2]. The rows near the end use numbers that fit a float, whose largest
    // value is about 3.4e38, while the results do not: a quad from -3e38 to 3e38 would be 6e38
    // wide. 1e400 is already too large for a double and fails in the JSON parser, before any
    // section is known.
    const BrokenCase cases[] = {
        {"missing field", R"("life": 80,)", "", "walls[2]", R"(missing field "life")"},
        {"wrong type", R"("life": 80)", R"("life": "full")", "walls[2]",
         R"(field "life" must be a number, not a string)"},
        {"bad triangle index", "[0, 1, 2, 0, 2, 3]", "[0, 1, 2, 0, 2, 7]", "ground[1].mesh",
         "bad triangle index 7 (there are 4 vertices)"},
        {"indices not in threes", "[0, 1, 2, 0, 2, 3]", "[0, 1, 2, 0, 2]", "ground[1].mesh",
         "three indices per triangle"},
        {"dangling nextArea", R"("nextArea": "a2")", R"("nextArea": "a9")", "areas[0]",
         R"(unknown nextArea "a9")"},
        {"nextArea loop", R"("size": [8, 2, 4]})", R"("size": [8, 2, 4], "nextArea": "a1"})",
         "areas[0]", R"(loops back to "a1")"},
        {"fork to nowhere", R"(["a1"])", R"(["a1", "zz"])", "forks[0]",
         R"(unknown area "zz" in nextAreas)"},
        {"not JSON", R"("gate": {)", R"("gate": {{)", "", "not valid JSON"},
        {"misspelt field", R"("special": true)", R"("speical": true)", "buildLocations[0]",
         R"(unknown field "speical")"},
        {"duplicate id", R"({"id": "w2")", R"({"id": "w1")", "walls[1]", R"(duplicate id "w1")"},
        {"missing section", R"("gate": {"center": [5, 1, 5], "size": [10, 2, 2]},)", "", "",
         R"(missing field "gate")"},
        {"short vector", R"("position": [5, 0, 38])", R"("position": [5, 0])", "spawnPoints[0]",
         R"(field "position" must be an array of 3 numbers, not an array)"},
        {"no spawn point", R"("spawnPoints": [{"id": "s", "position": [5, 0, 38]}],)",
         R"("spawnPoints": [],)", "", R"(field "spawnPoints" needs at least one point)"},
        {"unknown surface", R"("surface": "ground")", R"("surface": "grass")", "ground[2]",
         R"("surface" must be "ground" or "path", not "grass")"},
        {"two shapes", R"("area": 4,)",
         R"("area": 4, "quad": {"min": [0, 0], "max": [1, 1], "y": 0},)", "ground[1]",
         "exactly one of"},
        {"area out of range", R"("area": 4,)", R"("area": 40,)", "ground[1]",
         R"(field "area" must be 0 to 31)"},
        {"flat triangle", "[10, 0, 50], [0, 0, 50]]", "[10, 0, 40], [0, 0, 50]]", "ground[1].mesh",
         "triangle 0 has no area"},
        {"no life", R"("life": 80)", R"("life": 0)", "walls[2]", R"(field "life" must be above 0)"},
        {"area too small", R"("size": [8, 2, 6])", R"("size": [2, 2, 6])", "areas[0]",
         "at least 3 units wide"},
        {"placement both ways", R"("rotation": [45, 0, 0])",
         R"("rotation": [45, 0, 0], "lookAt": [0, 0, 0])", "camera.battle[0]",
         "exactly one of \"rotation\" and \"lookAt\""},
        {"bad price", R"("currency": "DIAMONTS", "amount": 5)",
         R"("currency": "GEMS", "amount": 5)", "walls[2].repairPrice",
         R"(unknown currency "GEMS")"},
        {"fraction for an integer", R"("amount": 5)", R"("amount": 5.5)", "walls[2].repairPrice",
         R"(field "amount" must be an integer, not a number)"},
        {"future version", R"("version": 1)", R"("version": 2)", "", "unsupported version 2"},
        // Numbers the JSON library cannot hold, and finite numbers whose sums
        // and differences are not finite.
        {"number too large for a double", R"("max": [10, 40], "y": 0)",
         R"("max": [10, 40], "y": 1e400)", "", "cannot be read as JSON: number overflow"},
        {"quad wider than a float", R"("min": [0, 0], "max": [10, 40])",
         R"("min": [-3e38, 0], "max": [3e38, 40])", "ground[0].quad",
         "the quad reaches past the largest number"},
        {"quad corners adding up past a float", R"("min": [0, 0], "max": [10, 40])",
         R"("min": [3e38, 0], "max": [3.4e38, 40])", "ground[0].quad",
         "the quad reaches past the largest number"},
        {"polyline points too far apart", "[[5, 50], [5, 60], [15, 60]]",
         "[[5, -3e38], [5, 3e38], [15, 60]]", "ground[2].polyline",
         "points 0 and 1 are too far apart"},
        {"road wider than the world", R"("width": 4)", R"("width": 3.3e38)", "ground[2].polyline",
         "the shape reaches past the largest number"},
        {"mesh triangle too large", "[[0, 0, 40], [10, 0, 40]",
         "[[-3e38, 0, -3e38], [3e38, 0, 3e38]", "ground[1].mesh",
         "triangle 0 reaches past the largest number"},
        {"camera looking across the world", R"("building": {"position": [5, 40, 20])",
         R"("building": {"position": [-3e38, -3e38, -3e38])", "camera.building",
         R"("lookAt" is too far from the position)"},
        {"box past the largest number", R"("gate": {"center": [5, 1, 5], "size": [10, 2, 2]})",
         R"("gate": {"center": [3e38, 1, 5], "size": [3e38, 2, 2]})", "gate",
         "the box reaches past the largest number"},
        {"wall past the largest number", R"("position": [9, 2, 20], "size": [2, 4, 1])",
         R"("position": [9, 2, 3e38], "size": [2, 4, 3e38])", "walls[2]",
         "the section reaches past the largest number"},
    };
    for (const BrokenCase& c : cases) {
        // The same file is overwritten for each case, so nothing is left over from the one before.
        std::string path = Write("broken.map.json", Replaced(kTinyMap, c.from, c.to));
        DataResult<LevelMap> r = LoadLevelMap(path);
        // Asserted because an accepted file has no error message to examine.
        ASSERT_FALSE(r.ok()) << c.what;
        ExpectMessage(r.error, path, c);
    }
}

TEST_F(LevelFiles, BrokenRecordsAreRefusedWithFileSectionAndProblem) {
    // Fields at the top of a record have no section, so only those inside "colors",
    // "currencyRewards" and "progress" name one. In the Windows row the raw string holds two
    // backslashes, which JSON reads as one. The rows for "map" cover separators of both kinds, the
    // folder, its parent and an empty name.
    const BrokenCase cases[] = {
        {"missing lives", R"("villageLifes": 8,)", "", "", R"(missing field "villageLifes")"},
        {"no lives", R"("villageLifes": 8)", R"("villageLifes": 0)", "", "at least 1"},
        {"wrong type", R"("levelNumber": 2)", R"("levelNumber": "two")", "",
         R"(field "levelNumber" must be an integer, not a string)"},
        {"bad colour", R"("groundColor": "#00FF00")", R"("groundColor": "#00FF0")", "colors",
         R"("groundColor" must be a colour)"},
        {"missing colour", R"("groundColor": "#00FF00", )", "", "colors",
         R"(missing field "groundColor")"},
        {"bad currency", R"("currency": "DIAMONTS")", R"("currency": "diamonds")",
         "currencyRewards[0]", R"(unknown currency "diamonds")"},
        {"map outside the folder", R"("levelNumber": 2,)",
         R"("levelNumber": 2, "map": "../x.json",)", "", "in the record's folder"},
        {"bad progress state", R"("levelNumber": 2,)",
         R"("levelNumber": 2, "progress": {"state": "LOST"},)", "progress",
         R"("state" must be "SAFE" or "UNDER_ATTACK")"},
        {"not JSON", R"("totalWaves": 12,)", R"("totalWaves": 12,,)", "", "not valid JSON"},
        {"number too large for a double", R"("levelNumber": 2)", R"("levelNumber": 1e400)", "",
         "cannot be read as JSON: number overflow"},
        {"map in a subfolder", R"("levelNumber": 2,)",
         R"("levelNumber": 2, "map": "maps/level_2.map.json",)", "",
         R"(field "map" must name a file in the record's folder, not "maps/level_2.map.json")"},
        {"map in a Windows subfolder", R"("levelNumber": 2,)",
         R"("levelNumber": 2, "map": "maps\\level_2.map.json",)", "", "in the record's folder"},
        {"map the parent folder", R"("levelNumber": 2,)", R"("levelNumber": 2, "map": "..",)", "",
         "in the record's folder"},
        {"map the folder itself", R"("levelNumber": 2,)", R"("levelNumber": 2, "map": ".",)", "",
         "in the record's folder"},
        {"empty map", R"("levelNumber": 2,)", R"("levelNumber": 2, "map": "",)", "",
         R"(field "map" must name a file in the record's folder, not "")"},
    };
    for (const BrokenCase& c : cases) {
        // This name carries no level number, so the rule that ties a record to its file name
        // cannot cause the refusal.
        std::string path = Write("broken.level.json", Replaced(kTinyRecord, c.from, c.to));
        DataResult<LevelRecordData> r = LoadLevelRecord(path);
        ASSERT_FALSE(r.ok()) << c.what;
        ExpectMessage(r.error, path, c);
    }
}

TEST_F(LevelFiles, MissingFileIsNamedInTheMessage) {
    // The folder itself has not been created either. The record loader gets the same path, as the
    // open fails before the content could matter.
    std::string path = (dir_ / "level_99.map.json").string();
    DataResult<LevelMap> map = LoadLevelMap(path);
    EXPECT_FALSE(map.ok());
    EXPECT_EQ(map.error, path + ": cannot open the file");
    DataResult<LevelRecordData> record = LoadLevelRecord(path);
    EXPECT_EQ(record.error, path + ": cannot open the file");
}

TEST_F(LevelFiles, AFolderWhereAFileShouldBeIsNotAFile) {
    // On some platforms a folder can be opened like a file and only reading fails, so it needs a
    // message different from that of a missing file. The folder carries a record's name, so the
    // name gives no hint.
    const std::filesystem::path folder = dir_ / "level_3.level.json";
    std::filesystem::create_directories(folder);
    const std::string expected = folder.string() + ": cannot be read as a file (it is a folder)";
    DataResult<LevelRecordData> record = LoadLevelRecord(folder.string());
    EXPECT_FALSE(record.ok());
    EXPECT_EQ(record.error, expected);
    DataResult<LevelMap> map = LoadLevelMap(folder.string());
    EXPECT_FALSE(map.ok());
    EXPECT_EQ(map.error, expected);
}

TEST_F(LevelFiles, ARecordMustBeTheLevelItsFileIsNamedFor) {
    const std::string two = kTinyRecord;  // level 2
    struct Case {
        const char* file;
        bool accepted;
    };
    // The text always says level 2. level_20 shows that the whole number is compared and not just
    // its first digit, the row of nines does not fit an integer, and "level_.level.json" has no
    // digits and so makes no claim about the level.
    const Case cases[] = {
        {"level_2.level.json", true},
        {"level_3.level.json", false},
        {"level_20.level.json", false},
        {"level_02.level.json", false},  // the catalog would look for level_2
        {"level_99999999999999999999.level.json", false},
        {"level_2.map.json", true},  // not a record's name: nothing to match
        {"tiny.level.json", true},
        {"level_.level.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Write(c.file, two);
        DataResult<LevelRecordData> loaded = LoadLevelRecord(path);
        // Parsing the text under the same path must give the same verdict and the same message as
        // loading the file, so the rule holds for both ways in.
        DataResult<LevelRecordData> parsed = ParseLevelRecord(two, path);
        EXPECT_EQ(loaded.ok(), c.accepted) << loaded.error;
        EXPECT_EQ(parsed.ok(), c.accepted) << parsed.error;
        EXPECT_EQ(loaded.error, parsed.error);
        if (!c.accepted) {
            // Only the start is compared, since the end of the message depends on the file name.
            EXPECT_EQ(
                loaded.error.rfind(path + ": field \"levelNumber\" is 2, but the file is named "
                                          "for level ",
                                   0),
                0u)
                << loaded.error;
        }
    }
}

// ---- what no level needs ---------------------------------------------------

// The tiny map with a list replaced by `count` copies of a generated entry.
std::string TinyMapWith(const char* list, int count,
                        const std::function<nlohmann::json(int)>& entry) {
    nlohmann::json map = nlohmann::json::parse(kTinyMap);
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < count; ++i) items.push_back(entry(i));
    // Walks down a dotted name: for "camera.battle" it steps into "camera" and then sets "battle".
    // It points into the map, so the assignment changes the map itself. A last part that is not
    // there yet, such as "fires" in the village, is created by the assignment.
    nlohmann::json* at = &map;
    std::string path = list;
    for (std::size_t dot; (dot = path.find('.')) != std::string::npos; path = path.substr(dot + 1))
        at = &(*at)[path.substr(0, dot)];
    (*at)[path] = items;
    // The fork would count towards the areas' limit.
    if (std::string(list) == "areas") map.erase("forks");
    return map.dump();
}

// Areas of a chain that ends at the first, which keeps the tiny map's id
// "a1" so that its fork leads into the chain.
std::string AreaName(int i) {
    return i == 0 ? "a1" : "area_" + std::to_string(i);
}

// Each area links to the one before it in the list, so the chain runs backwards: area_3, area_2,
// area_1, a1. The size of 8 by 4 keeps clear of the minimum width.
nlohmann::json AreaAt(int i) {
    nlohmann::json area = {{"id", AreaName(i)}, {"center", {5, 1, 10 + i}}, {"size", {8, 2, 4}}};
    if (i > 0) area["nextArea"] = AreaName(i - 1);
    return area;
}

// `entry` makes the item with the given index. `list` may be a dotted name, and an empty `section`
// stands for a refusal reported for the whole file.
struct ListLimit {
    const char* list;
    std::size_t limit;
    std::function<nlohmann::json(int)> entry;
    const char* section;  // where the refusal is reported
};

TEST_F(LevelFiles, EveryListHasALimitAndIsRefusedPastIt) {
    // Makes a maker of box entries. The prefix is captured by value because the inner function is
    // used after the outer one has returned.
    auto box = [](const char* prefix) {
        return [prefix](int i) {
            return nlohmann::json{
                {"id", prefix + std::to_string(i)}, {"center", {-3, 2, i}}, {"size", {1, 1, 1}}};
        };
    };
    // Each entry must be valid by itself, with an id of its own where it has one; otherwise the
    // full list would be refused for another reason than its length.
    const ListLimit cases[] = {
        {"areas", kMaxMapAreas, AreaAt, ""},
        {"buildLocations", kMaxBuildLocations,
         [](int i) {
             return nlohmann::json{{"id", "b" + std::to_string(i)},
                                   {"position", {14, 0, 20}},
                                   {"camera", {{"position", {20, 10, 20}}, {"lookAt", {5, 0, 20}}}},
                                   {"cameraPivot", {14, 0, 20}},
                                   {"troopSpot", {14, 8, 20}},
                                   {"groundSpot", {14, 0, 20}}};
         },
         ""},
        {"walls", kMaxWallSections,
         [](int i) {
             return nlohmann::json{{"id", "w" + std::to_string(i)},
                                   {"position", {2, 2, 20}},
                                   {"size", {1, 1, 1}},
                                   {"life", 1},
                                   {"obstacle", {{"center", {2, 2, 20}}, {"size", {1, 1, 1}}}}};
         },
         ""},
        {"blockers", kMaxBlockers, box("rock"), ""},
        {"spawnPoints", kMaxSpawnPoints,
         [](int i) {
             return nlohmann::json{{"id", "s" + std::to_string(i)}, {"position", {5, 0, 38}}};
         },
         ""},
        {"ground", kMaxGroundPieces,
         [](int i) {
             // Each quad is a strip 1 unit deep that begins where the one before it ends, so none
             // is flat.
             return nlohmann::json{{"id", "g" + std::to_string(i)},
                                   {"surface", "path"},
                                   {"area", 0},
                                   {"quad", {{"min", {0, i}}, {"max", {10, i + 1}}, {"y", 0}}}};
         },
         ""},
        {"camera.battle", kMaxCameraPlacements,
         [](int) {
             return nlohmann::json{{"position", {5, 30, -10}}, {"rotation", {45, 0, 0}}};
         },
         "camera"},
        {"village.fires", kMaxVillageFires,
         [](int i) {
             // Three plain numbers in braces make a JSON array, whereas the pairs beginning with a
             // name above make objects.
             return nlohmann::json{5, 1, i};
         },
         "village"},
    };
    for (const ListLimit& c : cases) {
        SCOPED_TRACE(c.list);
        // Messages name the last part only: "battle" for "camera.battle". Without a dot, rfind
        // gives npos, and adding 1 wraps to 0, which keeps the whole name.
        const std::string field = std::string(c.list).substr(std::string(c.list).rfind('.') + 1);
        // The full list must still be accepted and a single entry more refused, which pins the
        // limit from both sides.
        DataResult<LevelMap> atLimit =
            ParseLevelMap(TinyMapWith(c.list, int(c.limit), c.entry), "full.map.json");
        EXPECT_TRUE(atLimit.ok()) << atLimit.error;
        DataResult<LevelMap> past =
            ParseLevelMap(TinyMapWith(c.list, int(c.limit) + 1, c.entry), "full.map.json");
        ASSERT_FALSE(past.ok());
        const std::string where = *c.section ? std::string(c.section) + ": " : "";
        EXPECT_EQ(past.error, "full.map.json: " + where + "field \"" + field + "\" has " +
                                  std::to_string(c.limit + 1) + " entries, more than " +
                                  std::to_string(c.limit));
    }
}

TEST_F(LevelFiles, ARecordHoldsAtMostSixteenRewards) {
    // Runs once at the limit and once just past it.
    for (std::size_t count : {kMaxCurrencyRewards, kMaxCurrencyRewards + 1}) {
        nlohmann::json record = nlohmann::json::parse(kTinyRecord);
        record["currencyRewards"] = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i)
            record["currencyRewards"].push_back({{"currency", "COINS"}, {"amount", i}});
        DataResult<LevelRecordData> r = ParseLevelRecord(record.dump(), "r.level.json");
        if (count <= kMaxCurrencyRewards) {
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.value->currencyRewards.size(), count);
        } else {
            // The numbers are written out here, so changing the constant fails this test, where
            // the map limits above follow theirs.
            EXPECT_EQ(r.error,
                      "r.level.json: field \"currencyRewards\" has 17 entries, more than 16");
        }
    }
}

TEST_F(LevelFiles, AreasAndForksShareOneLimit) {
    // The tiny map's fork beside a full list of areas is one too many.
    nlohmann::json map = nlohmann::json::parse(TinyMapWith("areas", int(kMaxMapAreas), AreaAt));
    // TinyMapWith takes the forks out when it replaces the areas, so the fork has to be put back.
    // It leads to "a1", which the generated chain contains, so the count is all that is wrong.
    map["forks"] = nlohmann::json::parse(kTinyMap)["forks"];
    DataResult<LevelMap> r = ParseLevelMap(map.dump(), "full.map.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, "full.map.json: the map has " + std::to_string(kMaxMapAreas + 1) +
                           " areas and forks, more than " + std::to_string(kMaxMapAreas));
}

TEST_F(LevelFiles, GroundGeometryHasALimitAcrossPieces) {
    // Four pieces of a quarter of the triangles each fit; one more triangle does not.
    const int quadsPerPiece = int(kMaxGroundTriangles / 8);
    // Each leg of a polyline is a rectangle of two triangles. Four pieces with an eighth of the
    // limit in legs therefore come to 4 * 1/8 * 2, the whole limit.
    auto piece = [&](int extraQuads) {
        // Captured by value, since the returned function outlives the parameter `extraQuads`.
        return [=](int i) {
            nlohmann::json points = nlohmann::json::array();
            // A road of n legs needs n + 1 points, hence the "less or equal". The extra leg goes
            // to the last piece, so the first three fit and the refusal falls on ground[3].
            for (int k = 0; k <= quadsPerPiece + (i == 3 ? extraQuads : 0); ++k)
                points.push_back({i * 20, k % 2 ? 1 : 0});  // a zigzag: no two points the same
            return nlohmann::json{{"id", "road" + std::to_string(i)},
                                  {"surface", "path"},
                                  {"area", 0},
                                  {"polyline", {{"points", points}, {"width", 1}, {"y", 0}}}};
        };
    };
    DataResult<LevelMap> full = ParseLevelMap(TinyMapWith("ground", 4, piece(0)), "g.map.json");
    ASSERT_TRUE(full.ok()) << full.error;
    std::size_t triangles = 0;
    for (const GroundPiece& p : full.value->ground) triangles += p.indices.size() / 3;
    // Shows that the full map really stands at the limit, so that the next one goes over it by a
    // single leg.
    EXPECT_EQ(triangles, kMaxGroundTriangles);
    DataResult<LevelMap> over = ParseLevelMap(TinyMapWith("ground", 4, piece(1)), "g.map.json");
    ASSERT_FALSE(over.ok());
    // The smallest step past the limit is one leg, so the message counts 2 triangles more and not
    // 1.
    EXPECT_EQ(over.error,
              "g.map.json: ground[3]: the ground has " + std::to_string(kMaxGroundTriangles + 2) +
                  " triangles with this piece, more than " + std::to_string(kMaxGroundTriangles));
}

// The link check walks each area once; what it reports is unchanged: the first
// area in the list whose own link or whose chain is broken.
TEST_F(LevelFiles, LongAreaChainsAreCheckedWhole) {
    // Must stay above 200, because the cases below link to "area_200".
    const int n = int(kMaxMapAreas) - 1;
    auto chain = [&](const std::function<void(nlohmann::json&, int)>& edit) {
        // The edit is applied after AreaAt has set the normal link, so it can overwrite it.
        // Capturing by reference is enough here, as the entries are all made before TinyMapWith
        // returns.
        return TinyMapWith("areas", n, [&](int i) {
            nlohmann::json area = AreaAt(i);
            edit(area, i);
            return area;
        });
    };
    // `edit` is called for each area with its index and changes the links of those it picks out.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&, int)> edit;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"a whole chain", [](nlohmann::json&, int) {}, ""},
        {"the first area loops back to the last",
         [&](nlohmann::json& a, int i) {
             // The last area already leads down to a1, so this link closes one ring through the
             // whole list.
             if (i == 0) a["nextArea"] = AreaName(n - 1);
         },
         "areas[0]: the nextArea chain loops back to \"a1\""},
        {"a long way into a loop",
         [&](nlohmann::json& a, int i) {
             // From a1 the chain jumps to area_200 and runs down to area_50, which sends it back
             // up to area_60. The first area met twice is area_60, and a1 is reported because it
             // comes first in the list, although it is not part of the ring.
             if (i == 0) a["nextArea"] = "area_200";
             if (i == 50) a["nextArea"] = "area_60";
         },
         "areas[0]: the nextArea chain loops back to \"area_60\""},
        {"a loop down the chain",
         [&](nlohmann::json& a, int i) {
             // Areas 0 to 9 still run down to a1 and end there. Area 10 is the first whose chain
             // comes back, by way of area_200 and down again to itself.
             if (i == 10) a["nextArea"] = "area_200";
         },
         "areas[10]: the nextArea chain loops back to \"area_10\""},
        {"an area names itself",
         [&](nlohmann::json& a, int i) {
             // A ring of one. The areas after it run into it as well, but they come later in the
             // list.
             if (i == 100) a["nextArea"] = "area_100";
         },
         "areas[100]: the nextArea chain loops back to \"area_100\""},
        {"a dangling link at the end",
         [&](nlohmann::json& a, int i) {
             // The chains of all the areas lead to this broken link, and a1, which holds it, comes
             // first.
             if (i == 0) a["nextArea"] = "nowhere";
         },
         "areas[0]: unknown nextArea \"nowhere\""},
        {"a dangling link before a loop",
         [&](nlohmann::json& a, int i) {
             if (i == 0) a["nextArea"] = "nowhere";
             // The ring between area_60 and area_50 exists too, but the broken link of a1 stands
             // earlier in the list and is the one reported.
             if (i == 50) a["nextArea"] = "area_60";
         },
         "areas[0]: unknown nextArea \"nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataResult<LevelMap> r = ParseLevelMap(chain(c.edit), "c.map.json");
        if (c.error.empty()) {
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.value->areas.size(), std::size_t(n));
        } else {
            // The whole message is compared, so the area blamed and the area named in the loop
            // must both be right.
            EXPECT_EQ(r.error, "c.map.json: " + c.error);
        }
    }
}

TEST(LevelPaths, FilesLiveInTheLevelsDataFolder) {
    EXPECT_EQ(LevelMapPath(3), LevelsDataDir() + "/level_3.map.json");
    EXPECT_EQ(LevelRecordPath(12), LevelsDataDir() + "/level_12.level.json");
    // Reads the shipped data folder, so this test needs the level files in place.
    EXPECT_TRUE(std::filesystem::exists(LevelMapPath(1)));
    LevelRecordData rec;
    // Nothing is opened here, so the folder need not exist. A named map is looked for beside the
    // record, and the level number then has no part in the path.
    rec.sourcePath = "/some/where/level_4.level.json";
    rec.levelNumber = 4;
    rec.mapFile = "shared.map.json";
    EXPECT_EQ(MapPathFor(rec), "/some/where/shared.map.json");
}

}  // namespace
}  // namespace ww
