// One upgrade bought step by step: rounded step values, the bonus and its
// multiplier, the power-law prices, purchases with and without the money,
// the step limit, the saved value and its damage.
#include "economy/upgrades/incremental_upgrade.h"

#include <gtest/gtest.h>

#include <vector>

#include "upgrade_fixture.h"

namespace ww {
namespace {

using test::MakeUpgrade;

// Follows one upgrade from its curve to its price, its purchase and its saved form. The value and
// price tests work on bare objects, while those on IncrementalUpgradeTest run with a wallet,
// store, toast and analytics. A step's value is read from the curve and rounded, the values of
// steps 1 to n add up to the bonus in percentage points, and LoadTotalValue turns that sum into a
// multiplier. Tests set isLoaded by hand to begin without reading saved state, and leave it unset
// or call Load when reading the store is the point.
TEST(IncrementalUpgradeValues, StepValuesAreRoundedToTheNearestMultipleHalvesToEven) {
    // Counted in multiples of roundTo, a tie goes to the even one: 12.5 / 5 = 2.5 gives 2 and so
    // 10, while 17.5 / 5 = 3.5 gives 4 and so 20. A roundTo of -1 leaves the value as it is.
    struct Case {
        float curve, roundTo, expected;
    } cases[] = {{12.5f, 5, 10}, {17.5f, 5, 20},   {12.5f, -1, 12.5f}, {7.5f, 5, 10},
                 {2.5f, 5, 0},   {13, 5, 15},      {12.4f, 1, 12},     {12.5f, 1, 12},
                 {13.5f, 1, 14}, {0.75f, 0.5f, 1}, {-12.5f, 5, -10}};
    for (const Case& c : cases) {
        // The curve has a single key and is therefore constant, so the step number 3 has no
        // influence on the result.
        IncrementalUpgrade upgrade = MakeUpgrade(c.curve, 100, -1, c.roundTo);
        EXPECT_FLOAT_EQ(upgrade.GetUpgradeValue(3), c.expected)
            << c.curve << " rounded to " << c.roundTo;
    }
}

TEST(IncrementalUpgradeValues, TheCurveIsReadAtTheStepNumber) {
    IncrementalUpgrade upgrade = MakeUpgrade(0);
    // A straight line 2L + 1 between its keys: step L adds 2L + 1 points.
    upgrade.upgradeCurve = KeyframeCurve({{0, 1, 2, 2}, {10, 21, 2, 2}});
    upgrade.isLoaded = true;
    upgrade.timesBrought = 4;
    EXPECT_FLOAT_EQ(upgrade.GetCurrentUpgradeValue(), 9);
    // The sum starts at step 1, so the curve's value 1 at step 0 is left out; 24 points become the
    // multiplier 1 + 24 / 100.
    EXPECT_FLOAT_EQ(upgrade.GetUpgradeTotal(), 3 + 5 + 7 + 9);
    EXPECT_EQ(upgrade.GetValueString(), "+24%");
    upgrade.LoadTotalValue();
    EXPECT_FLOAT_EQ(upgrade.upgradeTotalValue, 1.24f);
}

TEST(IncrementalUpgradeValues, NothingBoughtReadsPlusZeroAndMultipliesByOne) {
    IncrementalUpgrade upgrade = MakeUpgrade(7.5f);
    upgrade.isLoaded = true;
    EXPECT_EQ(upgrade.GetValueString(), "+0%");
    upgrade.LoadTotalValue();
    EXPECT_FLOAT_EQ(upgrade.upgradeTotalValue, 1);
    EXPECT_FLOAT_EQ(upgrade.GetCurrentUpgradeValue(), 8);  // the 0-th step, rounded
}

TEST(IncrementalUpgradeValues, TheBaseUpgradeSellsNothing) {
    Upgrade base;
    base.nameRef = "x";
    EXPECT_EQ(base.saveKey(), "xsave");
    EXPECT_FALSE(base.CanBuy());
    EXPECT_EQ(base.GetValueString(), "error");
    EXPECT_FLOAT_EQ(base.GetCurrentUpgradeValue(), 0);
}

TEST(IncrementalUpgradePrices, FollowThePowerLawTables) {
    // The first price is the plain cost, and the later ones are multiples of 5. Doubling the cost
    // more than doubles them: after one step, a cost of 50 leads to 105 and a cost of 100 to 280.
    struct Case {
        int cost;
        std::vector<int> prices;  // for 0 to 7 steps bought
    } cases[] = {{100, {100, 280, 690, 1290, 2060, 2985, 4055, 5260}},
                 {50, {50, 105, 230, 410, 640, 920, 1240, 1605}}};
    for (const Case& c : cases) {
        for (int n = 0; n < int(c.prices.size()); ++n)
            EXPECT_EQ(IncrementalUpgrade::PriceForStep(c.cost, n, 1.73f), c.prices[n])
                << "cost " << c.cost << ", " << n << " steps";
    }
}

TEST(IncrementalUpgradePrices, HugeStepCountsStayAtTheLargestPrice) {
    // The power law goes far beyond the range of int here, so the price has to stop at a cap. The
    // cap must be positive, still a multiple of 5 and not below the price of a smaller count.
    const int top = IncrementalUpgrade::PriceForStep(100, 2000000000, 1.73f);
    EXPECT_GT(top, 0);
    EXPECT_EQ(top % 5, 0);
    EXPECT_GE(top, IncrementalUpgrade::PriceForStep(100, 100000, 1.73f));
}

class IncrementalUpgradeTest : public test::UpgradeTest {
protected:
    // The base installs the services and registers the scenes, so it has to run before Load.
    // Waiting past the scene's first second lets the wallet show toasts, and clearing afterwards
    // makes shownCount start at zero.
    void SetUp() override {
        UpgradeTest::SetUp();
        Load("Main menu");
        PassSceneStart();
        toast->Clear();
    }
};

TEST_F(IncrementalUpgradeTest, BuyingWithEnoughDiamondsTakesAStepAndSavesIt) {
    IncrementalUpgrade upgrade = MakeUpgrade(10);
    upgrade.isLoaded = true;
    GameCurrency::totalDiamonts = 1000;
    upgrade.BuyUpgrade();
    EXPECT_EQ(upgrade.timesBrought, 1);
    EXPECT_EQ(GameCurrency::totalDiamonts, 900);
    EXPECT_EQ(upgrade.price, Price(GameCurrency::DIAMONTS, 280));
    EXPECT_EQ(store->GetString("testupgradesave"), Saved(1));
    const AnalyticsEvent* sent = analytics->Last("Test upgrade");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->parameters, (std::vector<AnalyticsParameter>{{"Time brought", 1}}));
    EXPECT_EQ(toast->shownCount(), 0);
    // The multiplier follows at the next scene load, not at the purchase.
    EXPECT_FLOAT_EQ(upgrade.upgradeTotalValue, 1);
}

TEST_F(IncrementalUpgradeTest, PricesGrowStepByStepAsPaid) {
    IncrementalUpgrade upgrade = MakeUpgrade(10, 50);
    upgrade.isLoaded = true;
    GameCurrency::totalDiamonts = 100000;
    const int expected[] = {50, 105, 230, 410, 640, 920, 1240, 1605};
    int spent = 0;
    for (int price : expected) {
        // Checked before the purchase, because BuyUpgrade moves the price on to the next step. The
        // eight prices add up to 5200, which leaves 94800 diamonds.
        EXPECT_EQ(upgrade.price.cost, price);
        upgrade.BuyUpgrade();
        spent += price;
    }
    EXPECT_EQ(upgrade.timesBrought, 8);
    EXPECT_EQ(GameCurrency::totalDiamonts, 100000 - spent);
    EXPECT_EQ(analytics->Count("Test upgrade"), 8);
}

TEST_F(IncrementalUpgradeTest, WithoutTheDiamondsNothingChangesAndTheToastShows) {
    IncrementalUpgrade upgrade = MakeUpgrade(10);
    upgrade.isLoaded = true;
    // One diamond short of the price of 100, the closest amount that has to be refused.
    GameCurrency::totalDiamonts = 99;
    upgrade.BuyUpgrade();
    EXPECT_EQ(upgrade.timesBrought, 0);
    EXPECT_EQ(GameCurrency::totalDiamonts, 99);
    EXPECT_EQ(upgrade.price.cost, 100);
    EXPECT_FALSE(store->HasKey("testupgradesave"));
    EXPECT_EQ(analytics->Count("Test upgrade"), 0);
    EXPECT_EQ(toast->shownCount(), 1);
    EXPECT_EQ(toast->lastToast(), LanguageManager::GetText("nodiamonts"));
    EXPECT_EQ(toast->lastToast(), "Not enough diamonds!");
}

TEST_F(IncrementalUpgradeTest, StepLimitsAllowExactlyThatManyPurchases) {
    struct Case {
        int limit, attempts, bought;
    } cases[] = {{3, 6, 3}, {-1, 12, 12}, {0, 2, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        IncrementalUpgrade upgrade = MakeUpgrade(5, 5, c.limit);
        // The cases share one save key, so the object is marked loaded to begin at zero steps and
        // not at the count the case before it saved.
        upgrade.isLoaded = true;
        GameCurrency::totalDiamonts = 1000000;
        toast->Clear();
        for (int i = 0; i < c.attempts; ++i) upgrade.BuyUpgrade();
        EXPECT_EQ(upgrade.timesBrought, c.bought) << "limit " << c.limit;
        EXPECT_EQ(upgrade.CanBuyIncremental(), c.limit == -1) << "limit " << c.limit;
        // At the limit the wallet is not asked, so it says nothing.
        EXPECT_EQ(toast->shownCount(), 0) << "limit " << c.limit;
    }
}

TEST_F(IncrementalUpgradeTest, ASavedStepCountIsReadBackWithItsPriceAndMultiplier) {
    IncrementalUpgrade bought = MakeUpgrade(12.5f, 100, -1, 5);  // 10 points a step
    bought.isLoaded = true;
    GameCurrency::totalDiamonts = 10000;
    for (int i = 0; i < 3; ++i) bought.BuyUpgrade();

    // A second object with the same nameRef shares nothing with the first but the store, so its
    // count, price and multiplier must come from the saved text.
    IncrementalUpgrade reloaded = MakeUpgrade(12.5f, 100, -1, 5);
    EXPECT_FALSE(reloaded.isLoaded);
    EXPECT_FLOAT_EQ(reloaded.GetUpgradeTotal(), 30);  // loads first, exactly once
    EXPECT_TRUE(reloaded.isLoaded);
    EXPECT_EQ(reloaded.timesBrought, 3);
    EXPECT_EQ(reloaded.price, bought.price);
    EXPECT_EQ(reloaded.price.cost, 1290);
    EXPECT_FLOAT_EQ(reloaded.upgradeTotalValue, 1.3f);
    EXPECT_EQ(reloaded.GetValueString(), "+30%");
}

TEST_F(IncrementalUpgradeTest, NoSavedValueKeepsTheAssetPrice) {
    IncrementalUpgrade upgrade = MakeUpgrade(10, 100);
    // The value differs from the initial price of 100, so a price recomputed for zero steps would
    // be noticed.
    upgrade.price.cost = 123;  // as the asset was given
    upgrade.Load();
    EXPECT_TRUE(upgrade.isLoaded);
    EXPECT_EQ(upgrade.timesBrought, 0);
    EXPECT_EQ(upgrade.price.cost, 123);
}

TEST_F(IncrementalUpgradeTest, ADamagedSavedValueCountsAsNothingBought) {
    const std::string damaged[] = {"not base64!",
                                   MyEncriptation::Encript("abc:"),
                                   MyEncriptation::Encript("-3:"),
                                   MyEncriptation::Encript(""),
                                   MyEncriptation::Encript("999999999:"),
                                   MyEncriptation::Encript("2x:")};
    for (const std::string& value : damaged) {
        store->SetString("testupgradesave", value);
        IncrementalUpgrade upgrade = MakeUpgrade(10);
        // A count left over from before shows that Load sets zero itself and does not just skip
        // the damaged text.
        upgrade.timesBrought = 4;
        upgrade.Load();
        EXPECT_TRUE(upgrade.isLoaded) << value;
        EXPECT_EQ(upgrade.timesBrought, 0) << value;
        EXPECT_EQ(upgrade.price.cost, 100) << value;
        EXPECT_FLOAT_EQ(upgrade.upgradeTotalValue, 1) << value;
    }
    // Only the first field counts.
    store->SetString("testupgradesave", MyEncriptation::Encript("2:junk:"));
    IncrementalUpgrade upgrade = MakeUpgrade(10);
    upgrade.Load();
    EXPECT_EQ(upgrade.timesBrought, 2);
}

TEST_F(IncrementalUpgradeTest, AResetStartsThePriceSequenceOver) {
    IncrementalUpgrade upgrade = MakeUpgrade(10, 100);
    upgrade.isLoaded = true;
    GameCurrency::totalDiamonts = 100000;
    std::vector<int> fresh, afterReset;
    for (int i = 0; i < 4; ++i) {
        fresh.push_back(upgrade.price.cost);
        upgrade.BuyUpgrade();
    }
    // Four steps of 10 points raise the multiplier to 1.4 first, so the check for 1 after the
    // reset can only pass if the reset changes it.
    upgrade.LoadTotalValue();
    upgrade.ResetUpgrade();
    EXPECT_FALSE(store->HasKey("testupgradesave"));
    EXPECT_EQ(upgrade.timesBrought, 0);
    EXPECT_FLOAT_EQ(upgrade.upgradeTotalValue, 1);
    EXPECT_EQ(upgrade.price, upgrade.initialPrice);
    // Buying must not touch initialPrice, since the reset restores the price to it.
    EXPECT_EQ(upgrade.initialPrice.cost, 100);
    for (int i = 0; i < 4; ++i) {
        afterReset.push_back(upgrade.price.cost);
        upgrade.BuyUpgrade();
    }
    EXPECT_EQ(afterReset, fresh);
}

}  // namespace
}  // namespace ww
