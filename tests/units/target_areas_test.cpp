// Waypoint areas and forks: their set-up on the mesh, the destinations they
// hand out, what an enemy walking in is told, and forks dropping blocked branches.
#include "units/target_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/world_fixture.h"
#include "units/multiple_paths_area.h"

namespace ww::test {
namespace {

class TargetAreasTest : public WorldTest {
protected:
    // Adding an id again overwrites its entry, but nothing here removes an entry when its object
    // is destroyed.
    TargetAreasById areas;  // every area added so far, for the forks to branch to

    static TargetAreaData Area(const std::string& id, const Vec3& at, const std::string& next = "",
                               const Vec3& size = {6, 2, 6}) {
        TargetAreaData data;
        data.id = id;
        data.box.center = at;
        data.box.size = size;
        data.nextArea = next;
        return data;
    }

    // A waypoint area as the level builder makes one (a plain box until the
    // area starts), scaled afterwards when a test wants it larger.
    TargetAreas* AddArea(const std::string& id, const Vec3& at, const Vec3& size = {6, 2, 6},
                         const Vec3& scale = {1, 1, 1}) {
        TargetAreaParts parts = BuildTargetArea(Area(id, at, "", size));
        parts.object->transform().localScale = scale;
        return areas[id] = parts.area;
    }

    // Areas built together, each sent on to the one its data names next.
    void AddLinkedAreas(const std::vector<TargetAreaData>& data) {
        // An area may name one that comes later in the list, as First names Last. The results are
        // copied into the shared map so that forks can branch to them.
        for (auto& [id, area] : BuildTargetAreas(data)) areas[id] = area;
    }

    MultiplePathsArea* AddFork(const std::string& id, const Vec3& at,
                               const std::vector<std::string>& branches = {}) {
        ForkAreaData data;
        data.id = id;
        data.box.center = at;
        data.box.size = {6, 2, 6};
        data.nextAreas = branches;
        // Branch names are looked up among the areas added so far, so the branch areas must be
        // added before the fork.
        return BuildFork(data, areas).fork;
    }

    // Where an area's destinations may fall: its box, where the area stands
    // now, less the margins.
    struct Span {
        float x0, x1, z0, z1;
    };
    // The margin is 2 on the low side of each axis and 1 on the high side. A box 6 wide centred on
    // x = 10 reaches from 7 to 13 and leaves 9 to 12. The position is read at the call, so call it
    // after the area has settled on the mesh.
    static Span DestinationSpan(const TargetAreas& area) {
        const Vec3 at = area.transform().position();
        const Vec3 half =
            0.5f * area.GetComponent<BoxCollider>()->size * area.transform().lossyScale();
        return {at.x - half.x + 2, at.x + half.x - 1, at.z - half.z + 2, at.z + half.z - 1};
    }
    static bool Inside(const Span& s, const Vec3& p) {
        return p.x >= s.x0 && p.x <= s.x1 && p.z >= s.z0 && p.z <= s.z1;
    }
};

TEST_F(TargetAreasTest, AreasAndForksSettleOnTheMeshAsTriggersOnTheirLayer) {
    struct Case {
        const char* name;
        bool fork;
        Vec3 at;
        Vec3 expected;  // the nearest walkable point (edges lie 0.5 inside)
    };
    // The expected points come from a field whose walkable part starts at z = 0.5 and ends at x =
    // 55.5, so a far-off area is pulled back along the axis on which it lies outside.
    const Case cases[] = {
        {"area above the mesh", false, {10, 3, 10}, {10, 0, 10}},
        {"area far beside the mesh", false, {10, 0, -80}, {10, 0, 0.5f}},
        {"fork below the mesh", true, {30, -4, 12}, {30, 0, 12}},
        {"fork far beyond the island", true, {200, 0, 3}, {55.5f, 0, 3}},
    };
    LoadField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component* area = c.fork ? static_cast<Component*>(AddFork("A", c.at)) : AddArea("A", c.at);
        EXPECT_EQ(area->gameObject()->layer(), 0);
        Step();
        EXPECT_EQ(area->gameObject()->layer(), layers::kWaypoints);
        EXPECT_TRUE(area->GetComponent<BoxCollider>()->isTrigger);
        const Vec3 p = area->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 0.5f);
        EXPECT_NEAR(p.y, c.expected.y, 0.25f);
        EXPECT_NEAR(p.z, c.expected.z, 0.5f);
        // The tolerances above would accept a point slightly off the mesh, so this asks for
        // walkable ground within 0.01.
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.01f)) << "not on the mesh";
        DestroyImmediate(area->gameObject());
    }
}

TEST_F(TargetAreasTest, RandomDestinationsKeepTheMarginsAndCoverTheArea) {
    struct Case {
        const char* name;
        Vec3 at, size, scale;
    };
    const Case cases[] = {
        {"square", {10, 0, 10}, {6, 2, 6}, {1, 1, 1}},
        {"long and flat", {25, 0, 8}, {12, 1, 4}, {1, 1, 1}},
        {"scaled up", {30, 2, 12}, {4, 2, 3}, {2, 1, 2}},
    };
    LoadField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* area = AddArea("Area", c.at, c.size, c.scale);
        Step(2);
        const Span s = DestinationSpan(*area);
        // The two margins together take 3 off the width and the depth. For the scaled case the
        // width is 4 x 2 = 8, leaving 5, and the depth is 3 x 2 = 6, leaving 3.
        const float width = c.size.x * c.scale.x, depth = c.size.z * c.scale.z;
        EXPECT_NEAR(s.x1 - s.x0, width - 3, 1e-3f);
        EXPECT_NEAR(s.z1 - s.z0, depth - 3, 1e-3f);
        Span seen{1e9f, -1e9f, 1e9f, -1e9f};
        // Enough draws that the edge checks below do not fail by chance: for the square, 0.02 of
        // the width 6 is 0.12, or 4% of the span of 3, and the odds of 3000 uniform draws all
        // missing that strip are practically nil.
        for (int draw = 0; draw < 3000; ++draw) {
            const Vec3 p = area->GetRandomDestination();
            ASSERT_TRUE(Inside(s, p)) << p.x << ", " << p.z;
            ASSERT_EQ(p.y, area->transform().position().y);
            seen = {std::min(seen.x0, p.x), std::max(seen.x1, p.x), std::min(seen.z0, p.z),
                    std::max(seen.z1, p.z)};
        }
        // Uniform over the span: 3000 draws come close to every edge.
        EXPECT_LT(seen.x0 - s.x0, 0.02f * width);
        EXPECT_LT(s.x1 - seen.x1, 0.02f * width);
        EXPECT_LT(seen.z0 - s.z0, 0.02f * depth);
        EXPECT_LT(s.z1 - seen.z1, 0.02f * depth);
        DestroyImmediate(area->gameObject());
    }
}

TEST_F(TargetAreasTest, DestinationsFollowTheAreaAsSoonAsItHasSettled) {
    LoadField();
    Step(6);
    // Laid out off the field; it settles on the mesh edge when it starts, in
    // a frame too short for a physics step.
    auto* area = AddArea("Stray", {20, 0, -30}, {8, 2, 8});
    // An unchanged step count proves that the area settled without a physics step, so the
    // destinations below must follow its new position and not something physics updates later.
    const int steps = PhysicsWorld::Get().stepCount();
    Step(1, 0.001f);
    ASSERT_EQ(PhysicsWorld::Get().stepCount(), steps);
    ASSERT_NEAR(area->transform().position().z, 0.5f, 0.5f);
    // With the area settled near z = 0.5 and 8 deep, the span runs from about -1.5 to 3.5. Bounds
    // left over from z = -30 would give -32 to -27 and fail at the first draw.
    const Span s = DestinationSpan(*area);
    for (int draw = 0; draw < 200; ++draw) {
        const Vec3 p = area->GetRandomDestination();
        ASSERT_TRUE(Inside(s, p)) << p.x << ", " << p.z;
    }
}

TEST_F(TargetAreasTest, EnemyWalkingInIsSentToTheNextAreaAndFreedByTheLast) {
    LoadField();
    AddLinkedAreas({Area("First", {8, 0, 10}, "Last"), Area("Last", {30, 0, 10})});
    TargetAreas* first = areas.at("First");
    TargetAreas* last = areas.at("Last");
    ASSERT_EQ(first->nextArea.get(), last);
    ASSERT_FALSE(last->nextArea);
    Enemy* enemy = MakeEnemy({8, 1, 2});
    Step();
    EXPECT_FALSE(enemy->targetArea);
    EXPECT_FALSE(enemy->isRetarded);

    Walk(enemy->gameObject(), {8, 1, 10});
    EXPECT_EQ(enemy->targetArea.get(), last);
    EXPECT_TRUE(enemy->isRetarded);
    EXPECT_TRUE(Inside(DestinationSpan(*last), enemy->targetAreaPositon));
    EXPECT_EQ(enemy->targetAreaPositon.y, last->transform().position().y);

    Walk(enemy->gameObject(), {30, 1, 10});
    EXPECT_FALSE(enemy->targetArea) << "the last area frees the enemy";
    EXPECT_TRUE(enemy->isRetarded) << "once passed an area, it keeps preferring walls";
}

TEST_F(TargetAreasTest, AnEnemyAlreadyInTheNextAreaIsPassedOnAtOnce) {
    LoadField();
    // Two touching areas: an enemy at the seam can enter the second first.
    AddLinkedAreas({Area("First", {8, 0, 10}, "Last"), Area("Last", {14, 0, 10})});
    Enemy* enemy = MakeEnemy({14, 1, 10});
    Step(2);
    ASSERT_FALSE(enemy->targetArea);
    // First ends and Last begins at x = 11. With its centre at 11.2 the enemy is still in Last
    // while its body reaches into First, which would otherwise name Last as the next target.
    Walk(enemy->gameObject(), {11.2f, 1, 10});  // now it touches the first as well
    EXPECT_FALSE(enemy->targetArea) << "not sent to walk into the area it stands in";
    EXPECT_TRUE(enemy->isRetarded);
}

TEST_F(TargetAreasTest, OnlyEnemiesOnTheEnemyLayerAreRouted) {
    struct Case {
        const char* name;
        int layer;
        bool withEnemy;
        bool routed;
    };
    // Both conditions have to hold, the layer and an Enemy component; each of the last two cases
    // leaves out one of them.
    const Case cases[] = {
        {"enemy on its layer", layers::kEnemies, true, true},
        {"enemy on another layer", 0, true, false},
        {"layer-10 object without an enemy", layers::kEnemies, false, false},
    };
    LoadField();
    AddLinkedAreas({Area("First", {8, 0, 10}, "Next"), Area("Next", {30, 0, 10})});
    TargetAreas* next = areas.at("Next");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* enemy = nullptr;
        GameObject* walker = nullptr;
        if (c.withEnemy) {
            enemy = MakeEnemy({8, 1, 2}, true, c.layer);
            walker = enemy->gameObject();
        } else {
            BuildScope scope;
            walker = GameObject::Create("Cart");
            walker->SetLayer(c.layer);
            walker->transform().localPosition = {8, 1, 2};
            walker->AddComponent<CapsuleCollider>();
        }
        Step();
        Walk(walker, {8, 1, 10});
        if (enemy) {
            EXPECT_EQ(enemy->targetArea.get(), c.routed ? next : nullptr);
            EXPECT_EQ(enemy->isRetarded, c.routed);
        }
        DestroyImmediate(walker);
    }
}

// A 60 x 30 field with the fork on the left and three branch areas on the
// right; a stone wall at x 29..31 from z 0 to 24 leaves a way round at the top.
class ForkTest : public TargetAreasTest {
protected:
    MultiplePathsArea* fork = nullptr;
    TargetAreas *low = nullptr, *high = nullptr, *middle = nullptr;
    const Vec3 kFork{5, 0, 15};

    void SetUp() override {
        TargetAreasTest::SetUp();
        ASSERT_TRUE(NavigationSystem::Get().Build(FromRects({{0, 0, 60, 30}})));
        LoadBattleScene();
        high = AddArea("High", {55, 0, 27}, {4, 2, 4});
        low = AddArea("Low", {55, 0, 3}, {4, 2, 4});
        middle = AddArea("Middle", {55, 0, 8}, {4, 2, 4});
        // The fork measures its branches when it starts, so they must have reached their final
        // positions by then.
        Step();  // the areas settle first
        // The order of these names is the order in which the fork scans its branches, and the test
        // on dropped branches depends on it.
        fork = AddFork("Fork", kFork, {"High", "Low", "Middle"});
        ASSERT_EQ(Branches(), (std::vector<std::string>{"Area High", "Area Low", "Area Middle"}));
        Step();
    }

    // No path can be shorter than this, and on the open field the measured path should come close
    // to it: for High, 50 across and 12 up give about 51.4.
    float Straight(const TargetAreas* area) const {
        return glm::distance(fork->transform().position(), area->transform().position());
    }

    void PlaceStoneWall() {
        NavMeshObstacle* obstacle = nullptr;
        {
            BuildScope scope;
            GameObject* stone = GameObject::Create("Stone wall");
            // Centred on z = 11.5 and 25 deep, the stone covers z -1 to 24, past the lower edge of
            // the field, so the gap above 24 is the one way round.
            stone->transform().localPosition = {30, 1, 11.5f};
            obstacle = stone->AddComponent<NavMeshObstacle>();
            obstacle->size = {2, 2, 25};
        }
        // The cut in the mesh may take some frames to appear, so this waits up to 10 of them and
        // fails if there is still none.
        for (int frame = 0; frame < 10 && !obstacle->isCarved(); ++frame) Step();
        ASSERT_TRUE(obstacle->isCarved());
    }

    std::vector<std::string> Branches() const {
        std::vector<std::string> names;
        for (auto& area : fork->nextAreas) names.push_back(area ? area->name() : "(gone)");
        return names;
    }
};

TEST_F(ForkTest, MeasuresEveryBranchWhenItStarts) {
    for (TargetAreas* area : {high, low, middle}) {
        SCOPED_TRACE(area->name());
        EXPECT_NEAR(area->distance, Straight(area), 0.3f) << "the open field is crossed straight";
        EXPECT_NEAR(area->distance, area->path.Length(), 1e-3f);
        EXPECT_EQ(area->path.status, NavMeshPathStatus::PathComplete);
    }
}

TEST_F(ForkTest, PlacementsDropBranchesLengthenedByMoreThanFiveOneAtATime) {
    const float lowAtStart = low->distance, middleAtStart = middle->distance;
    // Around the wall's top corners, leaving out the agent's clearance, Low grows from about 51.4
    // to 59.5 and Middle from 50.5 to 56.5, both by more than 5. High grows by only about 0.4 and
    // stays.
    PlaceStoneWall();
    Ref<GameObject> lowObject(low->gameObject()), middleObject(middle->gameObject());
    LogCapture log;

    GameController::onPlaceGroundTroop.Raise();
    // The scan goes High, Low, Middle and ends at the first branch it drops, so Middle is also too
    // long by now but has to wait for the next placement.
    EXPECT_EQ(Branches(), (std::vector<std::string>{"Area High", "Area Middle"}));
    EXPECT_TRUE(log.Contains("BBB retirando item Area Low"));
    EXPECT_EQ(log.lines().size(), 1u);
    // High, measured before Low, takes its new (slightly longer) length.
    EXPECT_GT(high->distance, Straight(high) + 0.2f);
    EXPECT_LT(high->distance, Straight(high) + 5);
    EXPECT_EQ(middle->distance, middleAtStart) << "the scan stopped at the dropped branch";
    Step();
    EXPECT_FALSE(lowObject) << "the dropped area is destroyed";
    EXPECT_TRUE(middleObject);

    log.Clear();
    GameController::onPlaceGroundTroop.Raise();
    EXPECT_EQ(Branches(), std::vector<std::string>{"Area High"});
    EXPECT_TRUE(log.Contains("BBB retirando item Area Middle"));
    EXPECT_EQ(log.lines().size(), 1u);
    Step();
    EXPECT_FALSE(middleObject);

    log.Clear();
    // High was stored with its longer length, so it no longer counts as lengthened and nothing is
    // dropped.
    GameController::onPlaceGroundTroop.Raise();
    EXPECT_EQ(Branches(), std::vector<std::string>{"Area High"});
    EXPECT_TRUE(log.lines().empty());
    EXPECT_GT(lowAtStart, 0);
}

TEST_F(ForkTest, ShortDetoursAreKeptAndTheirLengthStored) {
    // A small stone in the way of the low branch only.
    {
        BuildScope scope;
        GameObject* stone = GameObject::Create("Stone");
        // The straight line from the fork at (5, 15) to Low at (55, 3) passes through (30, 9), the
        // middle of the stone. The line to Middle crosses x = 30 at z = 11.5, clear of the stone's
        // edge at 10.
        stone->transform().localPosition = {30, 1, 9};
        stone->AddComponent<NavMeshObstacle>()->size = {2, 2, 2};
    }
    Step();
    const float before = low->distance;
    LogCapture log;
    fork->RecalculateDistances();
    EXPECT_EQ(fork->nextAreas.size(), 3u);
    EXPECT_FALSE(log.Contains("BBB retirando item "));
    EXPECT_GT(low->distance, before + 0.05f) << "the detour is stored";
    EXPECT_LT(low->distance, before + 5);
    EXPECT_NEAR(low->distance, low->path.Length(), 1e-3f);
}

TEST_F(ForkTest, EnemiesAtTheForkTakeABranchAtRandom) {
    Enemy* enemy = MakeEnemy({5, 1, 5});
    Step();
    // The collider is handed to the trigger callback directly, which allows 600 picks without 600
    // walks; the enemy itself stands outside the fork's box.
    Collider& body = *enemy->GetComponent<CapsuleCollider>();
    int picks[3] = {0, 0, 0};
    TargetAreas* branches[3] = {high, low, middle};
    for (int draw = 0; draw < 600; ++draw) {
        enemy->targetArea = Ref<TargetAreas>();
        fork->OnTriggerEnter(body);
        auto* chosen = std::find(branches, branches + 3, enemy->targetArea.get());
        ASSERT_NE(chosen, branches + 3) << "not one of the fork's branches";
        ASSERT_TRUE(Inside(DestinationSpan(**chosen), enemy->targetAreaPositon));
        ++picks[chosen - branches];
    }
    // An even choice gives about 200 each with a standard deviation near 11.5, so 150 leaves more
    // than four deviations for chance.
    for (int count : picks) EXPECT_GT(count, 150);
    EXPECT_FALSE(enemy->isRetarded) << "a fork only chooses the branch";

    // Walking in through the physics does the same.
    enemy->targetArea = Ref<TargetAreas>();
    Walk(enemy->gameObject(), kFork + Vec3{0, 1, 0});
    EXPECT_TRUE(enemy->targetArea);
}

TEST_F(ForkTest, ForkWithoutBranchesOrForOtherLayersChangesNothing) {
    Enemy* enemy = MakeEnemy({5, 1, 5});
    Enemy* stranger = MakeEnemy({5, 1, 5}, true, 0);
    Step();
    fork->OnTriggerEnter(*stranger->GetComponent<CapsuleCollider>());
    EXPECT_FALSE(stranger->targetArea);
    fork->nextAreas.clear();
    // A target set beforehand shows that a fork without branches leaves it alone and does not
    // clear it.
    enemy->targetArea = high;
    fork->OnTriggerEnter(*enemy->GetComponent<CapsuleCollider>());
    EXPECT_EQ(enemy->targetArea.get(), high);
}

TEST_F(ForkTest, StopsListeningToPlacementsWhenDestroyed) {
    const std::size_t listening = GameController::onPlaceGroundTroop.SubscriberCount();
    // With the wall up, a fork still listening would drop Low at the next placement and log it, so
    // the silent log below means something.
    PlaceStoneWall();
    Destroy(fork->gameObject());
    Step();
    EXPECT_EQ(GameController::onPlaceGroundTroop.SubscriberCount(), listening - 1);
    LogCapture log;
    GameController::onPlaceGroundTroop.Raise();
    EXPECT_FALSE(log.Contains("BBB retirando item "));
}

}  // namespace
}  // namespace ww::test
