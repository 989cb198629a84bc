// The village's lives: the gate, the fires, the end of the battle and the
// extra lives bought before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/game_over_trigger.h"
#include "economy/price_display.h"
#include "platform/ui/ui_toast.h"
#include "profile/language_manager.h"
#include "support/world_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;
using RCD = RemoteConfigDownloader;

// Drives the village's lives from several sides and checks the count, the announcements, the fires
// and the game state. The fixture gives the level 10 lives and subscribes to onUpgradeLifes before
// any village exists, so the value raised at start is recorded too. LoadVillage then builds the
// scene and runs one step, after which tests change lives directly, walk figures into the gate, or
// buy extras. The gate and extra-life fixtures below reuse that same load. The life price is
// static, so it is saved in SetUp and restored in TearDown to keep one test's price out of the
// next.
class VillageLifesTest : public WorldTest {
protected:
    std::vector<ParticleSystem*> fires;
    MySound* lostSound = nullptr;
    std::vector<int> announced;  // every onUpgradeLifes value
    Subscription<int> listening;

    void SetUp() override {
        WorldTest::SetUp();
        // Must be set before LoadVillage, because the village takes its starting and maximum lives
        // from the level. The fire table and the extra-life totals below are worked out from this
        // 10.
        level->villageLifes = 10;
        savedLifePrice_ = RCD::VillageExtraLifePrice;
        listening = Subscription<int>(VillageLifesController::onUpgradeLifes,
                                      [this](int n) { announced.push_back(n); });
    }
    void TearDown() override {
        // Unhooked before the world is torn down: the event is static and the callback captures
        // this fixture.
        listening.Reset();
        RCD::VillageExtraLifePrice = savedLifePrice_;
        WorldTest::TearDown();
    }

    // The battle with `fireCount` fires over the village, started and playing.
    void LoadVillage(int fireCount) {
        BuildField();
        engine->scenes().LoadScene("Level 1");
        VillageParts built = AddVillage(fireCount);
        fires = built.fires;
        for (ParticleSystem* fire : fires)
            fire->Play();  // whatever it was doing, the village stops it
        lostSound = built.lostLifeSound;
        // The village starts during this step: it announces its lives and stops the fires set
        // playing above, so both must be in place before it.
        Step();
        controller->state = GC::PLAYING;
    }

    // Indices of the burning fires in ascending order. A fire counts only if its object is active
    // and its particles are playing, so one that is merely hidden or merely stopped is out.
    std::vector<int> Lit() const {
        std::vector<int> lit;
        for (int k = 0; k < int(fires.size()); ++k)
            if (fires[std::size_t(k)]->gameObject()->activeSelf() &&
                fires[std::size_t(k)]->isPlaying())
                lit.push_back(k);
        return lit;
    }

private:
    int savedLifePrice_ = 0;
};

TEST_F(VillageLifesTest, StartsWithTheLevelsLivesAndTheFiresOut) {
    LoadVillage(4);
    EXPECT_EQ(lives->currentLifes, 10);
    EXPECT_EQ(lives->maxLifes, 10);
    EXPECT_EQ(lives->extraLifes, 0);
    EXPECT_FALSE(lives->usedContinue);
    EXPECT_EQ(announced, std::vector<int>{10});
    EXPECT_TRUE(Lit().empty());
    int resized = 0;
    for (ParticleSystem* fire : fires) {
        EXPECT_TRUE(fire->loop);
        EXPECT_FALSE(fire->isPlaying()) << "the village puts every fire out when it starts";
        const float scale = fire->transform().localScale.x;
        EXPECT_GE(scale, 0.7f);
        EXPECT_LE(scale, 1.3f);
        EXPECT_EQ(fire->transform().localScale, Vec3(scale)) << "scaled evenly";
        // Counts the fires whose size moved off 1. One of the four may land on exactly 1 by
        // chance, which is why three are enough below.
        resized += scale != 1.0f;
    }
    EXPECT_GE(resized, 3) << "each fire gets its own size";
}

// With 10 lives and 4 fires the table fits fire k burning once lives are at or below 10 * (k + 1)
// / 4, giving limits of 2.5, 5, 7.5 and 10. So at 7 lives fires 2 and 3 burn, and fire 0 joins
// only at 2.
TEST_F(VillageLifesTest, FiresLightFromTheLastOneAsLivesRunLow) {
    LoadVillage(4);
    announced.clear();
    struct Case {
        int livesLeft;
        std::vector<int> lit;
    };
    const Case cases[] = {
        {9, {3}},       {8, {3}},       {7, {2, 3}},       {6, {2, 3}},       {5, {1, 2, 3}},
        {4, {1, 2, 3}}, {3, {1, 2, 3}}, {2, {0, 1, 2, 3}}, {1, {0, 1, 2, 3}},
    };
    // Each pass takes one more life from the same village, so the rows have to run downwards from
    // 9 without gaps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.livesLeft);
        lives->LostOneLife();
        EXPECT_EQ(lives->currentLifes, c.livesLeft);
        EXPECT_EQ(announced.back(), c.livesLeft);
        EXPECT_EQ(Lit(), c.lit);
        EXPECT_EQ(controller->state, GC::PLAYING);
    }
    EXPECT_EQ(lostSound->playCount(), 9);
    // One announcement for each life lost, with no repeats when a fire lights.
    EXPECT_EQ(announced.size(), 9u);
}

// Reaching 1 through SetLifes leaves the battle running; the step from 1 to 0 ends it. Both fires
// burn at 0, since it lies below either limit.
TEST_F(VillageLifesTest, LosingTheLastLifeEndsTheBattle) {
    LoadVillage(2);
    lives->SetLifes(1);
    EXPECT_EQ(controller->state, GC::PLAYING);
    lives->LostOneLife();
    EXPECT_EQ(lives->currentLifes, 0);
    EXPECT_EQ(controller->state, GC::GAME_OVER);
    EXPECT_EQ(Lit(), (std::vector<int>{0, 1}));
}

// Raising lives has to undo fires as well as light them. Eight losses leave 2 lives and all four
// fires burning; going back to 5 clears only fire 0, whose limit is 2.5, while fire 1 sits exactly
// on its limit of 5 and stays lit.
TEST_F(VillageLifesTest, SetLifesPutsOutTheFiresAboveTheLives) {
    LoadVillage(4);
    for (int k = 0; k < 8; ++k) lives->LostOneLife();
    ASSERT_EQ(Lit(), (std::vector<int>{0, 1, 2, 3}));
    announced.clear();
    lives->SetLifes(5);
    EXPECT_EQ(lives->currentLifes, 5);
    EXPECT_EQ(announced, std::vector<int>{5});
    EXPECT_EQ(Lit(), (std::vector<int>{1, 2, 3}));
    // Putting a fire out this way also deactivates its object.
    EXPECT_FALSE(fires[0]->gameObject()->activeSelf());
    lives->SetLifes(10);
    EXPECT_EQ(Lit(), (std::vector<int>{3})) << "the last fire is due even at full lives";
}

// ---- the gate

class VillageGateTest : public VillageLifesTest {
protected:
    GameObject* gate = nullptr;

    // No fires are needed here. The second step lets the gate start after it has been added to the
    // loaded village.
    void LoadGate() {
        LoadVillage(0);
        gate = AddGate().gate;
        Step();
    }
};

// The tag alone decides the cost: a tagged walker costs a life on either layer, an untagged one
// costs nothing even on the enemy layer. The four rows take 2 of the 10 lives, so the battle never
// ends midway.
TEST_F(VillageGateTest, EveryTaggedWalkerCostsALife) {
    LoadGate();
    EXPECT_TRUE(gate->GetComponent<BoxCollider>()->isTrigger) << "the gate is a trigger volume";
    struct Case {
        const char* name;
        bool tagged;
        int layer;
        int cost;
    };
    const Case cases[] = {{"enemy", true, layers::kEnemies, 1},
                          {"enemy on another layer", true, 0, 1},
                          {"untagged walker", false, layers::kEnemies, 0},
                          {"untagged, other layer", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed 8 units to the side so that the walk to the village crosses into the gate's
        // volume.
        Enemy* walker = MakeEnemy(kVillage + Vec3{-8, 1, 0}, c.tagged, c.layer);
        Step();
        const int before = lives->currentLifes;
        Walk(walker->gameObject(), kVillage + Vec3{0, 1, 0});
        EXPECT_EQ(before - lives->currentLifes, c.cost);
        // A small move that stays inside the volume must not charge again.
        Walk(walker->gameObject(), kVillage + Vec3{0, 1, 0.2f});
        EXPECT_EQ(before - lives->currentLifes, c.cost) << "one life per entry";
        DestroyImmediate(walker->gameObject());
    }
}

TEST_F(VillageGateTest, AnEnemyAtTheGateWithOneLifeLeftEndsTheBattle) {
    LoadGate();
    lives->SetLifes(1);
    Enemy* enemy = MakeEnemy(kVillage + Vec3{-8, 1, 0});
    Step();
    Walk(enemy->gameObject(), kVillage + Vec3{0, 1, 0});
    EXPECT_EQ(lives->currentLifes, 0);
    EXPECT_EQ(controller->state, GC::GAME_OVER);
}

// ---- extra lives before the battle

class ExtraLifesTest : public VillageLifesTest {
protected:
    PriceDisplay* price = nullptr;
    GameCurrency* wallet = nullptr;
    Text* extrasText = nullptr;

    // Leaves the game before the battle with the given price and purse. A failed ASSERT in here
    // returns only from this helper, not from the calling test.
    void LoadPreBattle(int lifePrice, int diamonds) {
        RCD::VillageExtraLifePrice = lifePrice;
        LoadVillage(0);
        // Has to follow LoadVillage, which ends by setting PLAYING.
        controller->state = GC::PRE_PLAYING;
        price = hud.extrasPrice;
        extrasText = hud.extraLifes;
        wallet = GameCurrency::instance;
        ASSERT_NE(wallet, nullptr);
        wallet->extraCoinsPackCount = 0;
        GameCurrency::totalDiamonts = diamonds;
        // Called last so that the shown price is worked out from the diamonds and life price set
        // above.
        controller->UpdatePrebattlePrice();
    }
};

// The power applies to the product, not to the price alone, and the fraction is dropped. For 25 x
// 2 that is 50 to the power 1.07, about 65.7, so 65; raising 25 first and then doubling would give
// 62.
TEST_F(ExtraLifesTest, CostGrowsAsExtraTimesPriceToThePower107) {
    struct Case {
        int price, extra, cost;
    };
    const Case cases[] = {{25, 0, 0},    {25, 1, 31}, {25, 2, 65}, {25, 3, 101},
                          {25, 10, 367}, {7, 1, 8},   {7, 3, 25},  {7, 10, 94},
                          {10, 2, 24},   {10, 5, 65}, {0, 4, 0}};
    LoadVillage(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " x " + std::to_string(c.extra));
        RCD::VillageExtraLifePrice = c.price;
        lives->extraLifes = c.extra;
        EXPECT_EQ(lives->GetExtraLifesCost(), c.cost);
    }
}

// The purse holds exactly the price of two extras, so the second is accepted and the third, at 38,
// is refused: the count returns to 2, the price to 24, and a toast appears. The text shows the
// lives the battle would start with, 10 plus the extras.
TEST_F(ExtraLifesTest, AnExtraLifeThePlayerCannotAffordIsTakenBack) {
    LoadPreBattle(10, 24);                               // one life costs 11, two 24, three 38
    Step(int(GameCurrency::kToastSceneDelay * 60) + 1);  // toasts are held back at first
    struct Move {
        bool add;
        int extra;
        const char* text;
        int cost;
        bool refused;  // the wallet says why nothing changed
    };
    // The two removals at zero extras show that the count stops at 0 and does not go negative.
    const Move steps[] = {{true, 1, "11", 11, false}, {true, 2, "12", 24, false},
                          {true, 2, "12", 24, true},  {false, 1, "11", 11, false},
                          {false, 0, "10", 0, false}, {false, 0, "10", 0, false},
                          {true, 1, "11", 11, false}};
    for (const Move& s : steps) {
        SCOPED_TRACE(std::string(s.add ? "+ " : "- ") + s.text);
        const std::size_t toasts = UIToast::history().size();
        if (s.add)
            lives->AddExtraLife();
        else
            lives->RemoveExtraLife();
        EXPECT_EQ(lives->extraLifes, s.extra);
        EXPECT_EQ(extrasText->text, s.text);
        ASSERT_EQ(UIToast::history().size(), toasts + (s.refused ? 1 : 0));
        if (s.refused) {
            EXPECT_EQ(UIToast::history().back().text, LanguageManager::GetText("nodiamonts"));
        }
        ASSERT_TRUE(price->currentPrice);
        EXPECT_EQ(*price->currentPrice, Price(GameCurrency::DIAMONTS, s.cost));
        // Holds after each move, because an addition beyond the purse has already been taken back.
        EXPECT_TRUE(controller->CanBuyExtras());
    }
}

// With extras, the maximum grows by them and current lives are filled up to it, so 2 extras after
// one loss give 12, not 11. Without extras nothing changes: the lost life stays lost and no value
// is announced.
TEST_F(ExtraLifesTest, ConfirmPurchaseStartsTheBattleWithTheExtras) {
    struct Case {
        int extra, livesLost;
        int current, max;
    };
    const Case cases[] = {{3, 0, 13, 13}, {0, 0, 10, 10}, {0, 1, 9, 10}, {2, 1, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra * 10 + c.livesLost);
        LoadPreBattle(10, 0);
        for (int k = 0; k < c.livesLost; ++k) lives->LostOneLife();
        // Set directly, since AddExtraLife would refuse with an empty purse. ConfirmPurchase still
        // grants them, so payment is settled elsewhere.
        lives->extraLifes = c.extra;
        announced.clear();
        lives->ConfirmPurchase();
        EXPECT_EQ(lives->currentLifes, c.current);
        EXPECT_EQ(lives->maxLifes, c.max);
        EXPECT_EQ(lives->extraLifes, 0);
        EXPECT_EQ(announced, c.extra > 0 ? std::vector<int>{c.current} : std::vector<int>{});
        fires.clear();
    }
}

// StartBattle must charge and grant a single time. Two extras cost 24, leaving 76 diamonds, and
// bring the lives to 12; granting them twice would show as 14.
TEST_F(ExtraLifesTest, StartingTheBattlePaysTheExtrasOnceAndCountsThemOnce) {
    LoadPreBattle(10, 100);
    lives->AddExtraLife();
    lives->AddExtraLife();
    ASSERT_EQ(lives->extraLifes, 2);
    controller->StartBattle();
    EXPECT_EQ(GameCurrency::totalDiamonts, 100 - 24);
    EXPECT_EQ(lives->currentLifes, 12);
    EXPECT_EQ(lives->maxLifes, 12);
    EXPECT_EQ(lives->extraLifes, 0);
}

}  // namespace
}  // namespace ww::test
