// What every stationary troop shares, seen through the archer: its level
// table and prices, the upgrades' multipliers, the reload timer, the target
// search with its sight rays, and the fall-time estimate of its projectiles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "archer_field.h"
#include "building/buy_location.h"
#include "common/physics_layers.h"
#include "defenders/character_info.h"
#include "economy/upgrades/upgrade_controller.h"
#include "platform/audio/audio.h"
#include "platform/engine/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/services/locale.h"
#include "platform/services/services.h"
#include "profile/language_manager.h"
#include "support/english_texts.h"

namespace ww::test {
namespace {

// Loads the archer field once the base fixture is up, so each test starts on a loaded field and
// places its own archers, enemies and blockers there.
class StationaryTroopTest : public ArcherFieldTest {
protected:
    void SetUp() override {
        ArcherFieldTest::SetUp();
        LoadArcherField();
    }
};

// GetProjectileFallTime depends on the height gap and the gravity multiplier alone, and
// GetProjectileSpawnSpeed divides the distance by that time. No enemy is spawned, as both methods
// take a bare point.
TEST_F(StationaryTroopTest, EstimatesTheFallTimeOfTheHeightGapAndAHalf) {
    struct Case {
        float troopHeight;
        float gravityMultiplier;
        float expectedSeconds;  // sqrt(2 (gap + 0.5) / (9.81 x multiplier))
    };
    // For the first row the gap is 10, so 2 x 10.5 / 9.81 = 2.141, and its root is 1.463 s. The
    // added half unit keeps the time above zero when both stand level, which the speed needs as
    // its divisor.
    const Case cases[] = {
        {10, 1, 1.4631f},   // a troop 10 units above its enemy
        {10, 2, 1.0346f},   // twice the gravity: 1/sqrt(2) of the time
        {-10, 1, 1.4631f},  // the gap is the same from below
        {0, 1, 0.3193f},    // level with the enemy: only the half unit falls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "height " << c.troopHeight << ", multiplier " << c.gravityMultiplier);
        Archer* archer = MakeBoughtArcher({5, c.troopHeight, 5}, {ArcherLevel(1)});
        archer->projectileGravityMultiplier = c.gravityMultiplier;
        const Vec3 enemyAt{12, 0, 9};
        EXPECT_NEAR(archer->GetProjectileFallTime(enemyAt), c.expectedSeconds, 1e-3f);
        // The launch speed covers the full distance in that time.
        const float distance = glm::distance(Vec3{5, c.troopHeight, 5}, enemyAt);
        // The distance is the straight line including height: from 10 up it is sqrt(49 + 100 + 16)
        // = 12.85, so the speed is about 8.78. The ground distance alone, 8.06, would not pass.
        EXPECT_NEAR(archer->GetProjectileSpawnSpeed(enemyAt) * c.expectedSeconds, distance, 1e-2f);
        DestroyImmediate(archer->gameObject());
    }
}

TEST_F(StationaryTroopTest, TheLastLevelHasNoUpgradeToOffer) {
    struct Case {
        int levels;
        bool hasFuture;
        float nextDamage;
        float nextCooldown;
        Price nextPrice;
    };
    // Level 1 deals 5 a hit at timer speed 2 for 250 coins.
    const Case cases[] = {
        {1, false, -1, -1, Price{}},
        {2, true, 5, 1.5f, Price(GameCurrency::COINS, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels");
        std::vector<TroopLevel> table{ArcherLevel(2, 20, 1, 100), ArcherLevel(5, 25, 2, 250)};
        // Cuts the table to the case's length: with 1 only level 0 is left, with 2 both stay. The
        // archer is bought at level 0 either way.
        table.resize(c.levels);
        Archer* archer = MakeBoughtArcher({5, 8, 5}, table, 3);
        EXPECT_EQ(archer->hasFutureUpgrades(), c.hasFuture);
        EXPECT_EQ(archer->HasNextUpgradePrice(), c.hasFuture);
        EXPECT_FLOAT_EQ(archer->GetNextUpgradeDamage(), c.nextDamage);
        // The next cooldown is the base reload of 3 divided by the next level's timer speed of 2,
        // which gives 1.5 s.
        EXPECT_FLOAT_EQ(archer->GetNextCooldownTime(), c.nextCooldown);
        EXPECT_EQ(archer->GetNextUpgradePrice(), c.nextPrice);
        // The current level and the purchase price are those of level 0.
        EXPECT_EQ(archer->GetPrice(), Price(GameCurrency::COINS, 100));
        EXPECT_EQ(archer->GetFirstPrice(), Price(GameCurrency::COINS, 100));
        EXPECT_FLOAT_EQ(archer->GetCurrentPrice(), 100);
        EXPECT_FLOAT_EQ(archer->shotDamage(), 2);
        EXPECT_FLOAT_EQ(archer->fireRate(), 3);
        EXPECT_FLOAT_EQ(archer->maxDistance(), 20);
        DestroyImmediate(archer->gameObject());
    }
}

// Follows one archer from preview (level -1) through purchase (level 0) to its last level (1),
// checking at each stage which parts show and what range is reported.
TEST_F(StationaryTroopTest, APreviewShowsNoLevelPartsAndReportsLevelZerosRange) {
    GameObject* roof = GameObject::Create("Roof");
    GameObject* oldFlag = GameObject::Create("Old flag");
    // Starts switched off, so that finding it on after Start shows that the preview itself
    // restores the parts a later level will hide.
    oldFlag->SetActive(false);
    TroopLevel upgraded = ArcherLevel(4, 30);
    upgraded.toActive = {roof};
    upgraded.toDesactive = {oldFlag};
    upgraded.showArrowTail = true;
    Archer* archer = MakeArcher({5, 8, 5}, {ArcherLevel(2, 20), upgraded});
    GameObject* jingle = GameObject::Create("Upgrade jingle");
    controller->UpgradeSound = jingle->AddComponent<AudioSource>();
    controller->UpgradeSound->clip = {"upgrade", 1};
    Step();  // Start: a preview
    EXPECT_EQ(archer->level, -1);
    EXPECT_FALSE(archer->HasBrought());
    EXPECT_FALSE(archer->CanUpdate());
    EXPECT_FALSE(roof->activeSelf());
    EXPECT_TRUE(oldFlag->activeSelf());
    EXPECT_FLOAT_EQ(archer->maxDistance(), 20) << "the preview's range circle";

    archer->BuyAndUnlock();
    EXPECT_EQ(archer->level, 0);
    EXPECT_TRUE(archer->CanUpdate());
    // Puts the archer in the middle of a reload, so that CanShot after the upgrade proves the
    // timer was cleared and had not simply run out.
    archer->timeCounter = 2;
    archer->BuyUpgrade();
    EXPECT_EQ(archer->level, 1);
    EXPECT_TRUE(roof->activeSelf());
    EXPECT_FALSE(oldFlag->activeSelf());
    EXPECT_TRUE(archer->showTail);
    EXPECT_TRUE(archer->CanShot()) << "an upgrade makes the troop ready at once";
    EXPECT_EQ(archer->timerSprite->size, Vec2(0, 0));
    EXPECT_FLOAT_EQ(archer->maxDistance(), 30);
    // The count covers the purchase as well as the upgrade, so the two together play the jingle
    // once.
    EXPECT_EQ(controller->UpgradeSound->playCount(), 1);

    archer->BuyUpgrade();  // nothing above the last level
    EXPECT_EQ(archer->level, 1);
    EXPECT_EQ(controller->UpgradeSound->playCount(), 1);
}

// Checks the multipliers twice: on the level's own getters, and on a bought archer whose reload is
// counted down frame by frame.
TEST_F(StationaryTroopTest, TheUpgradeMultipliersScaleDamageRadiusAndReloadSpeed) {
    UpgradeController* upgrades = nullptr;
    {
        BuildScope scope;
        upgrades = GameObject::Create("Upgrades")->AddComponent<UpgradeController>();
    }
    Step();
    // The level is handed no reference to the controller, so the multipliers can reach it only
    // through this instance. The test must therefore be changing the registered one.
    ASSERT_EQ(UpgradeController::instance, upgrades);
    struct Case {
        float damage, radius, time;
    };
    const Case cases[] = {{1, 1, 1}, {1.5f, 1, 1}, {1, 2, 1}, {1, 1, 1.25f}, {1.2f, 1.1f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "damage x" << c.damage << ", radius x" << c.radius << ", time x" << c.time);
        // The totals are written directly, so no upgrade has to be bought and each case sets all
        // three afresh, leaving nothing over from the case before.
        upgrades->damageUpgrade.upgradeTotalValue = c.damage;
        upgrades->radiousUpgrade.upgradeTotalValue = c.radius;
        upgrades->timeUpgrade.upgradeTotalValue = c.time;
        TroopLevel l = ArcherLevel(4, 20, 2);
        l.damageRadious = 3;
        EXPECT_FLOAT_EQ(l.GetDamage(), 4 * c.damage);
        EXPECT_FLOAT_EQ(l.GetDamageRadious(), 3 * c.radius);
        EXPECT_FLOAT_EQ(l.GetTimerSpeed(), 2 * c.time);

        // The reload really runs at that speed: 3 s at timer speed 2 x time.
        Archer* archer = MakeBoughtArcher({5, 8, 5}, {l}, 3);
        EXPECT_FLOAT_EQ(archer->radious(), 3 * c.radius);
        archer->ResetTime();
        int frames = 0;
        // CountTime is driven by hand with a fixed frame time, so no other update takes part. The
        // cap of 1000 frames ends the loop with a failed check if the timer never runs out.
        while (!archer->CanShot() && frames < 1000) {
            Time::deltaTime = kFrame;
            archer->CountTime();
            ++frames;
        }
        // With time x1.25 the speed is 2.5 and the reload 3 / 2.5 = 1.2 s. The countdown can end
        // only on a whole frame, hence the tolerance of one and a half frames.
        EXPECT_NEAR(frames * kFrame, 3 / (2 * c.time), 1.5f * kFrame);
        EXPECT_NEAR(archer->fireRate(), 3 / (2 * c.time), 1e-5f);
        DestroyImmediate(archer->gameObject());
    }
}

// The bar is sized by real seconds, the timer units left divided by the timer speed, and collapses
// to nothing once the troop is ready.
TEST_F(StationaryTroopTest, TheReloadBarShowsTheSecondsLeft) {
    Archer* archer = MakeBoughtArcher({5, 8, 5}, {ArcherLevel(1, 20, 2)}, 3);
    archer->ResetTime();
    // No frame is stepped in this test after this, so the half second holds for all three
    // CountTime calls: 3 goes to 2, then 1, then 0.
    Time::deltaTime = 0.5f;
    archer->CountTime();  // 3 - 0.5 x 2 = 2 timer units left: 1 s at speed 2
    EXPECT_FLOAT_EQ(archer->timeCounter, 2);
    EXPECT_EQ(archer->timerSprite->size, Vec2(1, 1));
    archer->CountTime();
    archer->CountTime();
    EXPECT_LE(archer->timeCounter, 0);
    EXPECT_EQ(archer->timerSprite->size, Vec2(0, 0));
}

// The search, on a troop 2 units above the field at (10, 2, 10).
class TargetChoiceTest : public StationaryTroopTest {
protected:
    const Vec3 kTroopAt{10, 2, 10};
};

// The search walks enemiesAI in order and weighs each enemy against the current pick, so the
// outcome depends on list order as well as on distance. A village-bound pick is not displaced by a
// nearer enemy that is not, yet a village-bound enemy later in the list does not displace a nearer
// pick.
TEST_F(TargetChoiceTest, PicksTheNearestVisibleEnemyUnlessAVillageBoundOneComesFirst) {
    struct Case {
        const char* what;
        Vec3 first, second;
        bool firstToVillage, secondToVillage;
        int expected;  // 0: the first in the list, 1: the second
    };
    // From the troop, (14, 0, 10) is 4.47 away in 3D, (18, 0, 10) 8.2; and
    // (13, 0, 13) is 4.24 across the ground but 4.69 in 3D.
    const Case cases[] = {
        {"village-bound farther one first", {18, 0, 10}, {14, 0, 10}, true, false, 0},
        {"nearer first stays the pick", {14, 0, 10}, {18, 0, 10}, false, true, 0},
        {"farther first, the nearer replaces it", {18, 0, 10}, {14, 0, 10}, false, false, 1},
        {"a later one within the pick's 3D distance replaces it",
         {14, 0, 10},
         {13, 0, 13},
         false,
         false,
         1},
    };
    Archer* archer = MakeBoughtArcher(kTroopAt, {ArcherLevel(1, 20)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* first = StartEnemyAt(c.first, c.firstToVillage);
        Enemy* second = StartEnemyAt(c.second, c.secondToVillage);
        ASSERT_EQ(controller->enemiesAI.size(), 2u);
        // The expected results rely on the enemies being listed in the order they were started, so
        // that is made certain before the search.
        ASSERT_EQ(controller->enemiesAI[0], first);
        Enemy* expected = c.expected == 0 ? first : second;
        EXPECT_EQ(archer->FindNearestTarget(), expected);
        // Takes both enemies out of the controller's list, without which the next case would find
        // more than its own two.
        first->DesativarInimigo();
        second->DesativarInimigo();
    }
}

// An attacker within half the range is found without regard to the wall. From the troop, x 15 is
// about 5.4 away and passes; x 25 is about 15.1 away, inside the range of 20 but beyond the 10, so
// the wall still hides it.
TEST_F(TargetChoiceTest, AWallHidesAnEnemyUnlessItAttacksRightUnderTheTower) {
    struct Case {
        Vec3 enemyAt;
        bool attacking;
        bool found;
    };
    // A wall between the troop and the enemies at x 13; the range is 20, so
    // "right under" means within 10.
    const Case cases[] = {
        {{15, 0, 10}, true, true},
        {{15, 0, 10}, false, false},
        {{25, 0, 10}, true, false},  // attacking, but too far to be under the tower
    };
    Archer* archer = MakeBoughtArcher(kTroopAt, {ArcherLevel(1, 20)});
    AddSightBlocker({13, 2, 10}, {1, 6, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at x " << c.enemyAt.x << ", attacking " << c.attacking);
        Enemy* enemy = StartEnemyAt(c.enemyAt);
        // Set by hand after the enemy has started, and no frame runs before the search, so its own
        // AI has no chance to change the state.
        if (c.attacking) enemy->state = BasicAI::ATTACKING;
        EXPECT_EQ(archer->IsAttackingAndTooNear(*enemy), c.attacking && c.enemyAt.x < 20);
        EXPECT_EQ(archer->FindNearestTarget() == enemy, c.found);
        enemy->DesativarInimigo();
    }
}

// CanSee has two forms with different rules: the one for a unit looks past bodies tagged as
// enemies, while the one for a point is stopped by them too.
TEST_F(TargetChoiceTest, WhatTheSightRaysSeeThrough) {
    struct Case {
        const char* tag;
        bool unitSeen;   // an enemy behind it
        bool pointSeen;  // a point behind it
    };
    const Case cases[] = {
        {"Untagged", false, false},
        {tags::kEnemy, true, false},  // another enemy's body on the blocker layer
    };
    Archer* archer = MakeBoughtArcher(kTroopAt, {ArcherLevel(1, 20)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* blocker = AddSightBlocker({13, 2, 10}, {1, 6, 10}, c.tag);
        Enemy* enemy = StartEnemyAt({15, 0, 10});
        EXPECT_EQ(archer->CanSee(*enemy), c.unitSeen);
        EXPECT_EQ(archer->CanSee(Vec3{15, 0, 10}), c.pointSeen);
        EXPECT_TRUE(archer->CanSee(Vec3{5, 0, 10})) << "nothing on the other side";
        enemy->DesativarInimigo();
        DestroyImmediate(blocker);
        // Brings the physics scene up to date after the blocker is gone, so the next case's rays
        // meet only its own blocker.
        Physics::SyncTransforms();
    }
}

// The tower of the build location is ignored by both forms of CanSee. The troop's own body is
// ignored only when looking at a unit, so a point behind it counts as hidden.
TEST_F(TargetChoiceTest, ATroopSeesThroughItsTowerAndEnemiesThroughItsOwnBody) {
    // The blocker stands at x 13 in both cases: once as the tower of the
    // troop's build location, once as a part of the troop's own body.
    struct Case {
        bool tower;
        bool unitSeen;
        bool pointSeen;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tower ? "its tower" : "its own body");
        // Left unbought here, because the location or the body has to be in place before Start
        // runs. The Step and BuyAndUnlock below then complete the purchase.
        Archer* archer = MakeArcher(kTroopAt, {ArcherLevel(1, 20)});
        GameObject* location = nullptr;
        if (c.tower) {
            GameObject* tower = AddSightBlocker({13, 2, 10}, {1, 6, 10});
            location = GameObject::Create("Build location");
            BuyLocation* buy = location->AddComponent<BuyLocation>();
            buy->towerCollider = tower->GetComponent<Collider>();
            archer->location = buy;
        } else {
            // The sight rays test only this layer, so on another one the body would block nothing
            // and the case would prove nothing.
            archer->gameObject()->SetLayer(layers::kSightBlockers);
            BoxCollider* body = archer->gameObject()->AddComponent<BoxCollider>();
            body->center = {3, 0, 0};  // the troop's body reaches out to x 13
            body->size = {1, 6, 10};
            Physics::SyncTransforms();
        }
        Step();
        archer->BuyAndUnlock();
        Enemy* enemy = StartEnemyAt({15, 0, 10});
        RaycastHit hit;
        // Confirms that a plain ray does hit the blocker. Otherwise the checks that expect a clear
        // view would pass with nothing in the way.
        ASSERT_TRUE(Physics::Raycast(kTroopAt, Vec3{15, 0, 10} - kTroopAt, hit, 20,
                                     layers::Mask(layers::kSightBlockers)))
            << "something stands in the way";
        EXPECT_EQ(archer->CanSee(*enemy), c.unitSeen);
        EXPECT_EQ(archer->CanSee(Vec3{15, 0, 10}), c.pointSeen);
        enemy->DesativarInimigo();
        // The tower is reached through the archer and its location, so it has to be destroyed
        // before either of them.
        if (c.tower) DestroyImmediate(archer->location->towerCollider->gameObject());
        if (location) DestroyImmediate(location);
        DestroyImmediate(archer->gameObject());
        Physics::SyncTransforms();
    }
}

// The range is measured across the ground: the enemy is 8.25 away in 3D but exactly 8 by
// CostumDistance. The search accepts a distance equal to the range, while CanAttackLastTarget
// demands a smaller one, so such an enemy can be picked and then not kept.
TEST_F(TargetChoiceTest, AnEnemyExactlyAtTheRangeIsFoundButNotKept) {
    Archer* archer = MakeBoughtArcher(kTroopAt, {ArcherLevel(1, 8)});
    Enemy* enemy = StartEnemyAt({18, 0, 10});
    ASSERT_FLOAT_EQ(StationaryTroop::CostumDistance(kTroopAt, enemy->transform().position()), 8);
    ASSERT_EQ(archer->FindNearestTarget(), enemy);
    archer->currentTarget = enemy;
    EXPECT_FALSE(archer->CanAttackLastTarget()) << "kept only strictly inside the range";
    // IsCurrentTargetOk does not apply the strict range test, so it still accepts the target that
    // CanAttackLastTarget has just refused.
    EXPECT_TRUE(archer->IsCurrentTargetOk());

    Enemy* inside = StartEnemyAt({17.5f, 0, 10});
    archer->currentTarget = inside;
    EXPECT_TRUE(archer->CanAttackLastTarget());
    Enemy* outside = StartEnemyAt({18.5f, 0, 10});
    EXPECT_NE(archer->FindNearestTarget(), outside);
    inside->DesativarInimigo();
    // With the enemy at 7.5 gone, the one at exactly 8 is the pick again, and the one at 8.5 stays
    // out of reach.
    EXPECT_EQ(archer->FindNearestTarget(), enemy);
    enemy->DesativarInimigo();
    outside->DesativarInimigo();
    EXPECT_EQ(archer->FindNearestTarget(), nullptr);
}

TEST_F(TargetChoiceTest, TurnsAboutTheVerticalAxisOnlyAndIgnoresPointsThatAreNotNumbers) {
    Archer* archer = MakeBoughtArcher(kTroopAt, {ArcherLevel(1, 20)});
    Transform& pivot = archer->pivot->transform();
    // The point lies 32 units below the troop and 10 along x. Dropping the height leaves a forward
    // of (1, 0, 0), so the pivot turns without tilting.
    archer->LookAtTarget({20, -30, 10});
    EXPECT_NEAR(pivot.forward().x, 1, 1e-5f);
    EXPECT_NEAR(pivot.forward().y, 0, 1e-5f);
    const Quat before = pivot.rotation();
    archer->LookAtTarget({std::nanf(""), 0, 0});
    // Exact equality is intended: the rotation must be untouched, and a NaN that got into it would
    // fail here, since NaN never equals itself.
    EXPECT_EQ(pivot.rotation(), before);
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// The troop card's texts come from the text table of the player's language.
class CharacterCardTest : public EngineTest {
protected:
    // The installed locale is shared by the whole test program, so the default services are put
    // back to keep it from reaching later tests.
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
};

// The card holds only text keys and looks them up at each call, so the same card answers kNoTable
// before the manager exists and the real text afterwards.
TEST_F(CharacterCardTest, NamesAndDescribesItsTroopInThePlayersLanguage) {
    Services::Install(std::make_unique<FixedLocale>("en_US.UTF-8"));
    EnglishTexts texts("character_card",
                       "<text name=\"archername\">Archer</text>"
                       "<text name=\"archerdesc\">Shoots the nearest enemy</text>");
    CharacterInfo card;
    card.nameRef = "archername";
    card.descriptionRef = "archerdesc";
    EXPECT_EQ(card.GetName(), LanguageManager::kNoTable) << "no text manager yet";
    // The locale and the texts are in place before the manager is created, and no frame is stepped
    // before the names are read, so they have to be available without waiting for one.
    GameObject::Create("Language")->AddComponent<LanguageManager>();
    EXPECT_EQ(card.GetName(), "Archer");
    EXPECT_EQ(card.GetDescription(), "Shoots the nearest enemy");
}

}  // namespace
}  // namespace ww::test
