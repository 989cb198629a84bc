// The navigation targets: what each kind is worth walking to, when it is in
// the shared list, where its blows go, and the enemies' queries on the list.
#include "units/nav_mesh_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/game_controller.h"
#include "platform/engine/log.h"
#include "support/world_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/unit_parts.h"

namespace ww::test {
namespace {

using Targets = NavMeshTargetsController;

// A scarecrow as its target sees it: a life and a circle.
class FakeScarecrow : public Component, public ScarecrowBody {
public:
    // The same 40 that the scarecrow test sets as ScarecrowMaxLife, so an untouched body is at
    // full life.
    float life = 40;
    float radius = 5;
    float ScarecrowLife() const override { return life; }
    bool ReciveDamage(float d) override {
        // Life is not clamped and may go below zero. The result is true from zero down: 10 less a
        // blow of 10 leaves 0 and returns true.
        life -= d;
        return life <= 0;
    }
    bool PointInInsideArea(Vec3 p) const override {
        // The rim belongs to the circle, and the distance is taken in all three dimensions.
        return glm::distance(transform().position(), p) <= radius;
    }
};

// Builds the small scenes the target tests share: a field with a NavMeshTargetsController, and one
// helper for each kind of target. Tests add a path checker themselves, then step the engine, since
// listing and reach tests depend on frames going by. Settle() is for tests that need the reach
// answers to be final before they read or overwrite canReach.
class NavMeshTargetTest : public WorldTest {
protected:
    void LoadTargetsField() {
        LoadField();
        BuildScope scope;
        GameObject* o = GameObject::Create("Targets");
        o->AddComponent<NavMeshTargetsController>();
    }

    static bool Listed(const NavMeshTarget* t) {
        // The given pointer is compared and not followed, so a test may still ask about a target
        // it has already destroyed.
        return std::any_of(Targets::targets.begin(), Targets::targets.end(),
                           [t](const Ref<NavMeshTarget>& r) { return r.get() == t; });
    }

    // A wall section as the game builds it, with its target.
    WallTarget* AddWallTarget(float zCenter = 10, float depth = 22) {
        return AddWallSection(zCenter, depth).target;
    }

    // The field's village carries its target, as the game builds it.
    TargetVillage* VillageTarget() const {
        return village->gameObject()->GetComponent<TargetVillage>();
    }

    StoneObstaculeTarget* AddStone(const Vec3& at) {
        GameObject* o = GameObject::Create("Stone");
        o->transform().localPosition = at;
        return o->AddComponent<StoneObstaculeTarget>();
    }

    // The radius goes to the fake body, which decides what lies inside; the trigger sphere is left
    // at its default size and matters for being enabled or not. The game object owns the body
    // handed out through the optional last parameter.
    ScarecrowTarget* AddScarecrow(const Vec3& at, float radius, FakeScarecrow** body = nullptr) {
        BuildScope scope;
        GameObject* o = GameObject::Create("Scarecrow");
        o->transform().localPosition = at;
        o->AddComponent<SphereCollider>()->isTrigger = true;
        auto* fake = o->AddComponent<FakeScarecrow>();
        fake->radius = radius;
        if (body) *body = fake;
        return o->AddComponent<ScarecrowTarget>();
    }

    // Past the reachability tests' settling time.
    void Settle() { StepSeconds(NavMeshTarget::kSettleSeconds + 0.2f); }
};

TEST_F(NavMeshTargetTest, TheBaseClassAloneIsASceneMistake) {
    LoadTargetsField();
    // Capturing starts before the component is added, so an error raised on adding it or in its
    // first frame is caught either way.
    LogCapture log;
    GameObject* o = GameObject::Create("Bare");
    auto* bare = o->AddComponent<NavMeshTarget>();
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "somente as classes que derivam dele"));
    EXPECT_TRUE(bare->IsValid());
    EXPECT_FALSE(bare->CanAttack());
    EXPECT_FALSE(bare->ReciveDamage(3));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "method not implemted  Z name: Bare"));
}

// The target keeps no copy of the wall's life: the test writes the life directly, and the next
// query already answers from it without a frame in between.
TEST_F(NavMeshTargetTest, AWallIsAvailableWhileItStandsAndForwardsItsBlows) {
    LoadTargetsField();
    AddPathChecker();
    WallTarget* target = AddWallTarget();
    Step();
    // IsValid also depends on canReach, so the reach test has to be over before the life cases
    // mean anything.
    Settle();
    ASSERT_TRUE(target->wall);
    EXPECT_EQ(target->tipo, NavMeshTarget::WALL);
    EXPECT_TRUE(target->CompareTag(tags::kWall));
    EXPECT_TRUE(Listed(target));
    struct Case {
        float life;
        bool valid, canAttack, lowLife;
    };
    // The low-life bound is inclusive: 31 is not low, 30 is. At 0 the wall is still reported as
    // low although it is no longer valid, so a caller looking for weak walls needs both answers.
    const Case cases[] = {
        {100, true, true, false}, {31, true, true, false}, {30, true, true, true},
        {1, true, true, true},    {0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        target->wall->life = c.life;
        EXPECT_EQ(target->IsValid(), c.valid);
        EXPECT_EQ(target->CanAttack(), c.canAttack);
        EXPECT_EQ(target->IsLowLife(), c.lowLife);
    }
    target->wall->life = 100;
    // The result tells whether this blow broke the wall: 100 - 40 leaves 60 and gives false, then
    // 60 - 60 leaves 0 and gives true.
    EXPECT_FALSE(target->ReciveDamage(40));
    EXPECT_FLOAT_EQ(target->wall->life, 60);
    EXPECT_TRUE(target->ReciveDamage(60)) << "the blow that breaks the section";
    EXPECT_FALSE(target->IsValid());
    EXPECT_TRUE(Listed(target)) << "a broken wall stays listed";
    // Full life does not make up for a lost path; IsValid needs both.
    target->canReach = false;
    target->wall->life = 100;
    EXPECT_FALSE(target->IsValid()) << "standing but out of reach";
}

// Adding a stone does not list it. The placement event does, which keeps a preview that the player
// is still moving out of the enemies' searches.
TEST_F(NavMeshTargetTest, AStoneIsATargetFromItsPlacementUntilItBreaks) {
    LoadTargetsField();
    AddPathChecker();
    WallTarget* wall = AddWallTarget();
    StoneObstaculeTarget* stone = AddStone({53, 0, 3});  // on the island: no path leads there
    Step();
    Settle();
    EXPECT_FALSE(Listed(stone)) << "a placement preview is not a target";
    EXPECT_EQ(Targets::FindReachableTargetStone(kSpawn), nullptr);
    // Raised twice because the event goes out for every troop placed: a stone that is already
    // listed must not be entered again, which the count of 1 below checks.
    GameController::onPlaceGroundTroop.Raise();
    GameController::onPlaceGroundTroop.Raise();
    EXPECT_TRUE(Listed(stone));
    EXPECT_EQ(std::count_if(Targets::targets.begin(), Targets::targets.end(),
                            [stone](const Ref<NavMeshTarget>& r) { return r.get() == stone; }),
              1);
    EXPECT_EQ(Targets::FindReachableTargetStone(kSpawn), stone);
    // Lets any reach test still pending run out, so that none of them can overwrite the canReach
    // that is set to false by hand below.
    Settle();

    // Breaking it makes every wall test its reach again three frames later.
    wall->canReach = false;
    // Blows of 15 and 5 add up to 20, and the second one breaks the stone. The further blow
    // returns false, so the break is reported once even though the object still exists until the
    // frame ends.
    EXPECT_FALSE(stone->ReciveDamage(15));
    EXPECT_TRUE(stone->ReciveDamage(5));
    EXPECT_FALSE(stone->ReciveDamage(5)) << "broken once";
    Step();  // the stone goes at the end of the frame
    EXPECT_FALSE(Listed(stone));
    EXPECT_EQ(Targets::FindReachableTargetStone(kSpawn), nullptr);
    // With the single step above, this makes three frames since the breaking blow, and the wall
    // still holds the false set by hand. The two steps that follow must bring the new answer.
    Step(2);
    EXPECT_FALSE(wall->canReach) << "not before the third frame";
    Step(2);
    EXPECT_TRUE(wall->canReach);
}

TEST_F(NavMeshTargetTest, AnEnemyIsListedDuringItsFirstLifeOnly) {
    LoadTargetsField();
    AddPathChecker();
    UnitParts p = MakeUnit(kSpawn);
    auto* target = p.object->AddComponent<EnemyTarget>();
    Step();
    p.unit->StartAgent();
    EXPECT_TRUE(Listed(target));
    EXPECT_EQ(target->enemy.get(), p.unit);
    struct Case {
        const char* name;
        bool onField;
        float life;
        bool valid;
    };
    // Life counts for a unit on the battlefield. In the pool a life of -1 leaves the target valid,
    // while on the field the dead marker makes it invalid.
    const Case cases[] = {
        {"waiting in the pool", false, -1, true},
        {"on the field, alive", true, 5, true},
        {"on the field, dead", true, BasicAI::kDeadMarker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.unit->isOnBattleField = c.onField;
        p.unit->life = c.life;
        EXPECT_EQ(target->IsValid(), c.valid);
    }
    // The last case left the unit on the field with the dead marker, so it gets a life again
    // before the blow. Losing all 10 leaves the marker in life, not 0.
    p.unit->life = 10;
    EXPECT_TRUE(target->ReciveDamage(10)) << "forwarded to the unit";
    EXPECT_FLOAT_EQ(p.unit->life, BasicAI::kDeadMarker);

    // Deactivation takes the target off the list. Reactivation does not put it back, and the step
    // gives it a frame in which it would have shown up.
    p.object->SetActive(false);
    EXPECT_FALSE(Listed(target));
    p.object->SetActive(true);
    Step();
    EXPECT_FALSE(Listed(target)) << "pooled enemies start only once";
    DestroyImmediate(p.object);
    EXPECT_FALSE(Listed(target));
}

// Covers both ways a target can go while its reach test is waiting: deactivated, as when it
// returns to the pool, and destroyed.
TEST_F(NavMeshTargetTest, AReachTestPendingOnATargetThatGoesAwayIsDropped) {
    LoadTargetsField();
    AddPathChecker();
    UnitParts pooled = MakeUnit(kSpawn);
    UnitParts gone = MakeUnit(kSpawn + Vec3{0, 0, 3});
    auto* pooledTarget = pooled.object->AddComponent<EnemyTarget>();
    gone.object->AddComponent<EnemyTarget>();
    Step();  // both reach tests wait for the scene to settle
    // False serves as a marker here: the spot is reachable, as the end of the test shows, so a
    // reach test that ran on regardless would turn it to true.
    pooledTarget->canReach = false;
    pooled.object->SetActive(false);
    // No expectation names this one. Settle() runs past the time its test was due, which must pass
    // without touching the destroyed target.
    Destroy(gone.object);
    Settle();
    EXPECT_FALSE(pooledTarget->canReach) << "its test ended with its deactivation";
    pooled.object->SetActive(true);
    // The dropped test does not block a new one: asked again on the active object, it answers
    // within four frames.
    pooledTarget->CheckCanReach();
    Step(4);
    EXPECT_TRUE(pooledTarget->canReach);
}

TEST_F(NavMeshTargetTest, ScarecrowsAttractInListOrderAndLeaveWhenGone) {
    LoadTargetsField();
    AddPathChecker();
    // Low life is measured against this maximum, which is why 12 of 40 counts as low in the cases
    // below.
    RemoteConfigDownloader::ScarecrowMaxLife = 40;
    FakeScarecrow* firstBody = nullptr;
    ScarecrowTarget* first = AddScarecrow({10, 0, 10}, 5, &firstBody);
    ScarecrowTarget* second = AddScarecrow({12, 0, 10}, 5);
    Step();
    ASSERT_TRUE(Listed(first) && Listed(second));
    // Both circles hold (11, 0, 10): whichever comes first in the list wins.
    const NavMeshTarget* front = nullptr;
    // The expected winner is read from the list itself, so the test does not depend on the order
    // in which the two were entered. Entries can be empty references and can be of other kinds,
    // hence both conditions.
    for (const Ref<NavMeshTarget>& r : Targets::targets)
        if (r && r->tipo == NavMeshTarget::SCARECROW) {
            front = r.get();
            break;
        }
    EXPECT_EQ(Targets::IsInsideScarecrowArea({11, 0, 10}), front);
    // 16.5 is 6.5 from the first scarecrow and 4.5 from the second, so with a radius of 5 just the
    // second circle holds it.
    EXPECT_EQ(Targets::IsInsideScarecrowArea({16.5f, 0, 10}), second);
    EXPECT_EQ(Targets::IsInsideScarecrowArea({30, 0, 10}), nullptr);

    struct Case {
        float life;
        bool colliderOn, valid, lowLife;
    };
    // Unlike a wall, a scarecrow at exactly 0 is still valid and becomes invalid below that. A
    // disabled collider makes it invalid even at full life, without affecting the low-life answer.
    const Case cases[] = {
        {40, true, true, false}, {12, true, true, true},    {0, true, true, true},
        {-1, true, false, true}, {40, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        firstBody->life = c.life;
        first->GetComponent<Collider>()->SetEnabled(c.colliderOn);
        EXPECT_EQ(first->IsValid(), c.valid);
        EXPECT_EQ(first->IsLowLife(), c.lowLife);
    }
    // The collider is still off from the last case; the blow reaches the body all the same, and 10
    // - 10 reports the death.
    firstBody->life = 10;
    EXPECT_TRUE(first->ReciveDamage(10));

    // One scarecrow is destroyed and the other deactivated. The point asked about lies in both
    // circles, so a null answer needs both to have dropped out.
    Destroy(first->gameObject());
    second->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Targets::IsInsideScarecrowArea({11, 0, 10}), nullptr);
    EXPECT_FALSE(Listed(second));
}

// The village is kept apart from the list, in Targets::village, and takes no blows. Whether it is
// valid follows from the standing road of NavMeshPathChecker.
TEST_F(NavMeshTargetTest, TheVillageIsPublishedAndWorthWalkingToWhileTheRoadIsOpen) {
    LoadTargetsField();
    AddPathChecker();
    // This name hides the fixture's own village; from here on it means the target component.
    TargetVillage* village = VillageTarget();
    ASSERT_NE(village, nullptr);
    Step();
    EXPECT_EQ(Targets::village.get(), village);
    EXPECT_FALSE(Listed(village));
    EXPECT_FALSE(village->CanAttack());
    LogCapture log;
    EXPECT_FALSE(village->ReciveDamage(5));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "method not implemted"));
    // The status is written straight into the shared road, and no frame runs before the queries,
    // so no recomputation can replace it. A partial path counts as closed.
    NavMeshPathChecker::pathToVillage.status = NavMeshPathStatus::PathComplete;
    EXPECT_TRUE(village->IsValid());
    NavMeshPathChecker::pathToVillage.status = NavMeshPathStatus::PathPartial;
    EXPECT_FALSE(village->IsValid());
}

TEST_F(NavMeshTargetTest, TheSearchesFindWhatQualifies) {
    struct Layout {
        const char* name;
        bool wallStands;
        bool addScarecrow;
        bool villageTarget;
        Vec3 from;
        bool wantWall;
        // What FindRandomReachableTarget may return.
        bool wantAny;
    };
    // 3.5 off the far side of the plane is out of reach of a walled-in unit.
    const Vec3 walledIn{30, 0, 23};
    // A wall is built in every layout; where wallStands is false, its life is emptied later. The
    // last layout has no standing wall, scarecrow or village, so both searches must come back
    // empty.
    const Layout layouts[] = {
        {"a standing wall, from the spawn", true, false, true, kSpawn, true, true},
        {"a broken wall and the village", false, false, true, kSpawn, false, true},
        {"nothing but a scarecrow", false, true, false, kSpawn, false, true},
        {"walled in, nothing valid, no village", false, false, false, walledIn, false, false},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        LoadTargetsField();
        AddPathChecker();
        WallTarget* wall = AddWallTarget();
        if (l.addScarecrow) AddScarecrow({12, 0, 10}, 3);
        if (!l.villageTarget) Destroy(VillageTarget());  // gone before the searches
        Step();
        Settle();
        // Set directly and after settling: no blow is dealt and no frame follows, so the wall
        // keeps its canReach and its place in the list, and just its life rules it out.
        if (!l.wallStands) wall->wall->life = 0;
        NavMeshTarget* found = Targets::FindReachableTargetWall(l.from);
        EXPECT_EQ(found != nullptr, l.wantWall);
        if (found) {
            EXPECT_EQ(found, wall);
        }
        NavMeshTarget* any = Targets::FindRandomReachableTarget(l.from);
        EXPECT_EQ(any != nullptr, l.wantAny);
        if (any) {
            EXPECT_NE(any->tipo, NavMeshTarget::STONE);
            // The village may be returned as a fallback while the road to it is closed; whatever
            // else is returned has to be valid.
            EXPECT_TRUE(any->IsValid() || any->tipo == NavMeshTarget::VILLAGE);
        }
        if (!l.wallStands) {
            // Restoring the life is enough, with no new listing or reach test.
            wall->wall->life = wall->wall->maxLife;  // repaired: worth going for again
            EXPECT_EQ(Targets::FindReachableTargetWall(l.from), wall);
        }
        // Leaves the battle scene so that the next layout does not start with this one's targets.
        engine->scenes().LoadScene(kMainMenuScene);
        Step();
    }
}

TEST_F(NavMeshTargetTest, TheShuffleIsAPermutationThatFollowsTheSeed) {
    std::vector<int> base(20);
    for (int i = 0; i < 20; ++i) base[std::size_t(i)] = i;
    Random::InitState(3);
    std::vector<int> a = base;
    IListExtensions::Shuffle(a);
    Random::InitState(3);
    std::vector<int> b = base;
    IListExtensions::Shuffle(b);
    EXPECT_EQ(a, b);
    // The seed is fixed, so this holds on every run or on none; it does not fail by chance.
    EXPECT_NE(a, base);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    // Sorting gives back 0 to 19, so no element was lost or doubled.
    EXPECT_EQ(sorted, base);
    std::vector<int> one{7}, none;
    // A single element has nothing to change places with, and an empty list must simply be
    // accepted.
    IListExtensions::Shuffle(one);
    IListExtensions::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
}  // namespace ww::test
