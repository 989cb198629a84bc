// The scarecrow ground troop as its shipped template makes it: the preview,
// the placement that switches its attraction on, enemies walking into it,
// the blows it soaks up until it breaks, and its share of the range circle.
#include "units/scarecrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/game_controller.h"
#include "common/physics_layers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "profile/my_sound.h"
#include "support/world_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/target_mesh.h"
#include "waves/pooling_system.h"

namespace ww::test {
namespace {

using GC = GameController;
using RCD = RemoteConfigDownloader;

// SetUp writes both numbers into the tuning, so the expected lives and distances below follow from
// them: blows adding up to 40 break a scarecrow, and an enemy 9.5 away is drawn while one 12 away
// is not.
constexpr int kMaxLife = 40;
constexpr float kRadius = 10;

// Each test calls LoadScarecrowField before adding anything: until then circle is null and the
// pool of enemies has not been built.
class ScarecrowTest : public WorldTest {
protected:
    const Vec3 kScarecrowAt{10, 0, 10};
    TargetMesh* circle = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        RCD::ScarecrowMaxLife = kMaxLife;
        RCD::ScarecrowRangeRadious = kRadius;
    }

    // The field with its village, the battle's range indicator and a pool of
    // enemies, all started.
    void LoadScarecrowField() {
        LoadField();
        BuildPool();
        circle = BuildRangeIndicator().mesh;
        Step();
    }

    // A pooled enemy started at `at`, as the spawner starts one.
    Enemy* StartEnemyAt(const Vec3& at) {
        Enemy* enemy = PoolingSystem::instance->InstantiateEnemy1()->GetComponent<Enemy>();
        enemy->StartEnemy(at, Quat{1, 0, 0, 0}, nullptr);
        return enemy;
    }

    // The preview of a scarecrow, started.
    Scarecrow* AddScarecrow(const Vec3& at) {
        GameObject* object = Instantiate(GroundTroopPrefab("scarecrow"), at);
        // A fatal gtest assertion cannot be used in a function that returns a value, so a missing
        // template is recorded here and handed on as null.
        EXPECT_NE(object, nullptr);
        Step();
        return object ? object->GetComponent<Scarecrow>() : nullptr;
    }

    static ScarecrowTarget* TargetOf(Scarecrow* s) { return s->GetComponent<ScarecrowTarget>(); }
    // Compares addresses without following t, so it can also be asked about a target that has
    // already been destroyed.
    static bool Listed(const NavMeshTarget* t) {
        const auto& list = NavMeshTargetsController::targets;
        return std::any_of(list.begin(), list.end(),
                           [t](const Ref<NavMeshTarget>& r) { return r.get() == t; });
    }
    void Place() { controller->OnPlaceGroundTroopEvent(); }
};

TEST_F(ScarecrowTest, StartsAsAPreviewWithItsCircleShownAndItsVolumeOff) {
    LoadScarecrowField();
    // Only 3 away with a radius of 10, so if it stays undrawn at the end, the reason is the
    // disabled volume and not the distance.
    Enemy* near = StartEnemyAt(kScarecrowAt + Vec3{3, 0, 0});
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->currentLife, float(kMaxLife));
    SphereCollider* volume = s->attractionCollider.get();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    EXPECT_FLOAT_EQ(volume->radius, kRadius);
    EXPECT_FALSE(volume->enabled());
    EXPECT_EQ(volume->gameObject()->layer(), layers::kIgnoreRaycast) << "taps pass through it";
    auto* attraction = volume->GetComponent<ScarecrowAtrraction>();
    ASSERT_NE(attraction, nullptr);
    EXPECT_EQ(attraction->target.get(), TargetOf(s));

    EXPECT_EQ(s->areaMesh.get(), circle) << "the battle's one range indicator";
    EXPECT_EQ(circle->transform().parent(), &s->transform());
    EXPECT_EQ(circle->transform().localPosition, Scarecrow::kAreaMeshLocalPosition);
    EXPECT_FLOAT_EQ(circle->maxDistance, kRadius);
    EXPECT_FLOAT_EQ(circle->minDistance, 0);
    EXPECT_TRUE(circle->enabled());
    auto* renderer = circle->GetComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(renderer->material->GetColor(TargetMesh::kColorProperty), Color::red());

    Step(3);
    EXPECT_NE(near->currentTarget.get(), TargetOf(s)) << "a preview draws nobody";
}

TEST_F(ScarecrowTest, PlacingTurnsTheLivingEnemiesWithinItsRadiusAtOnce) {
    LoadScarecrowField();
    struct Case {
        float distance;
        bool drawn;
    };
    const Case cases[] = {{3, true}, {9.5f, true}, {12, false}};
    std::vector<Enemy*> enemies;
    // The direction (0.8, 0, 0.6) has length 1, since 0.64 + 0.36 = 1, so multiplying by the
    // distance puts the enemy exactly that far away: 9.5 gives an offset of (7.6, 0, 5.7).
    for (const Case& c : cases)
        enemies.push_back(StartEnemyAt(kScarecrowAt + Vec3{0.8f, 0, 0.6f} * c.distance));
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    Place();
    // No Step comes between the placement and these checks, so the enemies must have been turned
    // inside the call itself and not by a later physics report.
    EXPECT_TRUE(s->attractionCollider->enabled());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "enemy " << cases[i].distance << " away");
        EXPECT_EQ(enemies[i]->currentTarget.get() == TargetOf(s), cases[i].drawn);
        if (cases[i].drawn) {
            EXPECT_FALSE(enemies[i]->agent->isStopped);
        }
    }

    // The volume is on for good: a later placement turns nobody again.
    Step(3);  // the volume has seen who stands in it
    // Enemy 0 already has the scarecrow as its target, so a second draw would go unnoticed unless
    // the target is cleared first.
    enemies[0]->currentTarget.reset();
    Place();
    EXPECT_FALSE(enemies[0]->currentTarget) << "only the first placement draws";
}

TEST_F(ScarecrowTest, AnEnemyWalkingIntoThePlacedVolumeTurnsToItEvenWhileAttackingAWall) {
    LoadScarecrowField();
    WallTarget* wall = AddWallSection().target;
    const Vec3 attackingAt{15.5f, 0, 10};  // within striking distance of the section
    Enemy* enemy = StartEnemyAt(attackingAt);
    Step();
    enemy->SetCurrentTarget(wall);
    enemy->StartAttacking();
    // Just out of reach when it is placed: only walking in can draw the enemy.
    Scarecrow* s = AddScarecrow({5, 0, 16});
    // The enemy at (15.5, 10) and the scarecrow at (5, 16) are 10.5 and 6 apart on the two axes,
    // about 12.1 in a line, so the radius of 10 does not reach it.
    Place();
    Step(3);
    ASSERT_EQ(enemy->currentTarget.get(), wall);
    ASSERT_EQ(enemy->state, BasicAI::ATTACKING);

    // From (8, 12) to the scarecrow is 3 and 4 along the axes, so 5 away and well inside. The warp
    // has to succeed, and the frames after it let physics report the entry.
    ASSERT_TRUE(enemy->agent->Warp({8, 0, 12}));
    Step(3);
    EXPECT_EQ(enemy->currentTarget.get(), TargetOf(s));
    EXPECT_FALSE(enemy->agent->isStopped) << "released to walk to the scarecrow";
    EXPECT_LT(glm::distance(enemy->agent->destination(), s->transform().position()), 1.5f);
}

TEST_F(ScarecrowTest, OnlyObjectsTaggedEnemyAreDrawnByTheVolume) {
    LoadScarecrowField();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    Place();
    Step();
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        // Both bodies are enemies that start about 21 away and end about 2.8 away on the same
        // walk, so the tag is the one difference that can decide the result.
        Enemy* body = MakeEnemy({30, 0, 3}, tagged);
        Step(2);
        Walk(body->gameObject(), kScarecrowAt + Vec3{2, 0, 2});
        EXPECT_EQ(body->currentTarget.get() == TargetOf(s), tagged);
    }
}

TEST_F(ScarecrowTest, BlowsCountOnlyWhileTheBattleIsPlaying) {
    LoadScarecrowField();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    const float fullBar = s->lifeBar->size.x;
    for (GC::GameState state :
         {GC::PRE_PLAYING, GC::BUILDING, GC::PAUSE, GC::GAME_OVER, GC::ON_MENU}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        controller->state = state;
        // The blow is twice the full life, so it would break the scarecrow at once if the state
        // let it count.
        EXPECT_FALSE(TargetOf(s)->ReciveDamage(kMaxLife * 2));
        EXPECT_FLOAT_EQ(s->currentLife, float(kMaxLife));
        EXPECT_FLOAT_EQ(s->lifeBar->size.x, fullBar);
    }
    controller->state = GC::PLAYING;
    // False here means the blow landed without breaking it; the remaining 39 also shows that none
    // of the earlier blows had been saved up.
    EXPECT_FALSE(TargetOf(s)->ReciveDamage(1));
    EXPECT_FLOAT_EQ(s->currentLife, float(kMaxLife - 1));
}

TEST_F(ScarecrowTest, BreaksOnTheBlowThatBringsItToZeroWithItsBarEmpty) {
    struct Case {
        std::vector<float> blows;
        int breakingBlow;  // index into blows, or -1
    };
    // After 25 and 20 the life stands at 40 - 45 = -5: it is kept below zero while the bar stops
    // at 0. In the last case 39.5 leaves 0.5, which is enough to stand. That case comes last, so
    // no surviving scarecrow is in the place of a new one.
    const Case cases[] = {
        {{10, 10, 10, 10}, 3},
        {{25, 20}, 1},
        {{40}, 0},
        {{39, 0.5f}, -1},
    };
    LoadScarecrowField();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first blow " << c.blows.front());
        Scarecrow* s = AddScarecrow(kScarecrowAt);
        ScarecrowTarget* target = TargetOf(s);
        // A Ref turns false once its object is destroyed, which the raw pointers s and target
        // cannot show.
        Ref<GameObject> object = s->gameObject();
        MySound* sound = s->dieSound.get();
        ASSERT_NE(sound, nullptr);
        const float fullBar = s->lifeBar->size.x;
        ASSERT_GT(fullBar, 0);
        EXPECT_FLOAT_EQ(s->lifeBarSize(), fullBar);

        float left = float(kMaxLife);
        for (std::size_t i = 0; i < c.blows.size(); ++i) {
            left -= c.blows[i];
            const bool breaks = int(i) == c.breakingBlow;
            EXPECT_EQ(target->ReciveDamage(c.blows[i]), breaks) << "blow " << i;
            EXPECT_FLOAT_EQ(s->currentLife, left);
            EXPECT_FLOAT_EQ(s->lifeBar->size.x, fullBar * std::max(left, 0.0f) / kMaxLife);
        }
        const bool broke = c.breakingBlow >= 0;
        EXPECT_EQ(sound->playCount(), broke ? 1 : 0);
        if (broke) {
            EXPECT_FLOAT_EQ(s->lifeBar->size.x, 0) << "the bar is empty";
            // Still the frame of the breaking blow, so the target can be called; the destruction
            // takes effect in the Step below.
            EXPECT_FALSE(target->ReciveDamage(5)) << "it breaks once";
            EXPECT_EQ(sound->playCount(), 1);
        }
        Step();
        EXPECT_EQ(bool(object), !broke);
        EXPECT_EQ(Listed(target), !broke);
        if (broke) {
            EXPECT_TRUE(sound->isAwayFromOwner()) << "its sound outlives it";
        }
    }
}

TEST_F(ScarecrowTest, LeavingBuildModeHidesTheCircleAndHandsItBack) {
    LoadScarecrowField();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    Place();
    EXPECT_EQ(circle->transform().parent(), &s->transform()) << "shown until build mode ends";
    GC::onExitBuildMode.Raise();
    EXPECT_EQ(circle->transform().parent(), nullptr);
    EXPECT_FALSE(circle->enabled());
    EXPECT_FALSE(circle->GetComponent<MeshRenderer>()->enabled());

    controller->state = GC::PLAYING;
    TargetOf(s)->ReciveDamage(kMaxLife);
    Step();
    // Destroying an object destroys its children too, so the circle survives because it was taken
    // out from under the scarecrow when build mode ended.
    EXPECT_EQ(TargetMesh::instance, circle) << "the indicator outlives the scarecrow";
}

TEST_F(ScarecrowTest, ACancelledPreviewLeavesTheRangeIndicatorToTheBattle) {
    LoadScarecrowField();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    ASSERT_EQ(circle->transform().parent(), &s->transform());
    // The end of build mode is not raised here, so the preview's own destruction has to release
    // the circle. The Ref shows whether it did, and the assertion on it stops the test before
    // circle is followed.
    Ref<TargetMesh> indicator = circle;
    Destroy(s->gameObject());
    Step();
    ASSERT_TRUE(indicator) << "destroyed with the preview it hung under";
    EXPECT_EQ(TargetMesh::instance, circle);
    EXPECT_EQ(circle->transform().parent(), nullptr);
}

TEST_F(ScarecrowTest, ADeactivatedScarecrowNoLongerListensAndADestroyedOneLeavesNoListener) {
    LoadScarecrowField();
    const std::size_t placeListeners = GC::onPlaceGroundTroop.SubscriberCount();
    const std::size_t exitListeners = GC::onExitBuildMode.SubscriberCount();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    EXPECT_EQ(GC::onExitBuildMode.SubscriberCount(), exitListeners + 1);

    // Both events are raised while it is inactive, and the state is read after it is active again:
    // neither event is made up for later, and reactivating does not subscribe it again.
    s->gameObject()->SetActive(false);
    Place();
    GC::onExitBuildMode.Raise();
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->attractionCollider->enabled()) << "the placement went unheard";
    EXPECT_EQ(circle->transform().parent(), &s->transform()) << "so did the end of build mode";
    EXPECT_EQ(GC::onExitBuildMode.SubscriberCount(), exitListeners);

    Destroy(s->gameObject());
    Step();
    EXPECT_EQ(GC::onPlaceGroundTroop.SubscriberCount(), placeListeners);
    Place();  // nobody is left to answer
}

TEST_F(ScarecrowTest, ItsAreaIsABallOfTheTuningRadius) {
    LoadScarecrowField();
    Scarecrow* s = AddScarecrow(kScarecrowAt);
    struct Case {
        Vec3 offset;
        bool inside;
    };
    // Height counts as much as the other axes: (6, 8, 0) is exactly 10 away and the edge belongs
    // to the area, while (6, 8.1, 0) is about 10.08 away and outside.
    const Case cases[] = {
        {{0, 0, 0}, true},       {{kRadius, 0, 0}, true}, {{0, 0, -9.99f}, true},
        {{6, 8, 0}, true},       {{0, 0, 10.01f}, false}, {{6, 8.1f, 0}, false},
        {{-8, 0, -6.1f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        // Asked of an unplaced preview, so the answer depends on position and radius and not on
        // the volume being on.
        EXPECT_EQ(s->PointInInsideArea(kScarecrowAt + c.offset), c.inside);
        EXPECT_EQ(TargetOf(s)->PointInInsideArea(kScarecrowAt + c.offset), c.inside);
    }
}

}  // namespace
}  // namespace ww::test
