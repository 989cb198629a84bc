// The run's upgrade controller: one for the whole run, the saved steps read
// when it starts, multipliers recomputed at each scene load (not at a
// purchase), the quiet affordability check of the shop button, and the reset
// of all data starting the upgrades over.
#include "economy/upgrades/upgrade_controller.h"

#include <gtest/gtest.h>

#include "economy/upgrades/upgrades_data.h"
#include "profile/reset_all_data.h"
#include "upgrade_fixture.h"

namespace ww {
namespace {

// Checks the controller that lives through the whole run and holds the damage, radious and time
// upgrades. It reads their saved step counts when it starts, and its static multipliers are
// recomputed at a scene load, so a purchase moves the count and price at once and the multiplier
// only later. Tests therefore prepare the store before Load, and load "Battle" to bring a purchase
// into effect. MultiplierOf works out the expected factor from the curve without using the stored
// total.
class UpgradeControllerTest : public test::UpgradeTest {
protected:
    // Runs for both registered scenes, so each gets its own reset button and resetButton points to
    // the one in the scene loaded last.
    void BuildScene() override {
        UpgradeTest::BuildScene();
        resetButton = GameObject::Create("Reset")->AddComponent<ResetAllData>();
    }
    // The multiplier of `steps` steps, summed from the shipped curve.
    static float MultiplierOf(const IncrementalUpgrade& upgrade, int steps) {
        float total = 0;
        // Steps count from 1; two steps of 10 points would give 1 + 20 / 100 = 1.2.
        for (int level = 1; level <= steps; ++level) total += upgrade.GetUpgradeValue(level);
        return 1 + total / 100;
    }
    Ref<ResetAllData> resetButton;
};

TEST_F(UpgradeControllerTest, HoldsTheThreeUpgradesOfTheDataFile) {
    Load("Main menu");
    auto data = LoadUpgradesData(UpgradesDataPath());
    ASSERT_TRUE(data) << data.error;
    struct Case {
        const IncrementalUpgrade& live;
        const IncrementalUpgrade& file;
    } cases[] = {{Controller().damageUpgrade, data.value->damage},
                 {Controller().radiousUpgrade, data.value->radious},
                 {Controller().timeUpgrade, data.value->time}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.live.nameRef, c.file.nameRef);
        EXPECT_EQ(c.live.initialPrice, c.file.initialPrice);
        EXPECT_EQ(c.live.price, c.file.initialPrice);
        EXPECT_EQ(c.live.upgradeCurve.keys(), c.file.upgradeCurve.keys());
        EXPECT_EQ(c.live.maxTimesBrought, c.file.maxTimesBrought);
        EXPECT_TRUE(c.live.isLoaded);
        EXPECT_EQ(c.live.timesBrought, 0);
        EXPECT_FLOAT_EQ(c.live.upgradeTotalValue, 1);
    }
    EXPECT_FLOAT_EQ(UpgradeController::DamageMultiplier(), 1);
}

TEST_F(UpgradeControllerTest, ReadsTheSavedStepsWhenItStarts) {
    // Written before the load because the controller reads the store as it starts. No radious key
    // is written, which stands for zero steps.
    store->SetString("damageupgradesave", Saved(3));
    store->SetString("timeupgradesave", Saved(1));
    Load("Main menu");
    UpgradeController& c = Controller();
    EXPECT_EQ(c.damageUpgrade.timesBrought, 3);
    EXPECT_EQ(c.radiousUpgrade.timesBrought, 0);
    EXPECT_EQ(c.timeUpgrade.timesBrought, 1);
    EXPECT_FLOAT_EQ(UpgradeController::DamageMultiplier(), MultiplierOf(c.damageUpgrade, 3));
    EXPECT_FLOAT_EQ(UpgradeController::RadiousMultiplier(), 1);
    EXPECT_FLOAT_EQ(UpgradeController::TimeMultiplier(), MultiplierOf(c.timeUpgrade, 1));
    // Rules out a curve of zeros, with which the comparisons above would hold at 1 on both sides.
    EXPECT_GT(UpgradeController::DamageMultiplier(), 1);
    EXPECT_EQ(c.damageUpgrade.price.cost,
              IncrementalUpgrade::PriceForStep(c.damageUpgrade.initialPrice.cost, 3, kPowFactor));
}

TEST_F(UpgradeControllerTest, APurchaseTakesEffectAtTheNextSceneLoad) {
    Load("Main menu");
    UpgradeController* controller = UpgradeController::instance;
    GameCurrency::totalDiamonts = 100000;
    controller->damageUpgrade.BuyUpgrade();
    controller->radiousUpgrade.BuyUpgrade();
    // Without a real purchase the multipliers would stay at 1 for the wrong reason.
    ASSERT_EQ(controller->damageUpgrade.timesBrought, 1);
    EXPECT_FLOAT_EQ(UpgradeController::DamageMultiplier(), 1);
    EXPECT_FLOAT_EQ(UpgradeController::RadiousMultiplier(), 1);

    Load("Battle");
    // "Battle" builds a controller of its own, which has to give way to the one already running.
    EXPECT_EQ(UpgradeController::instance, controller);  // the same one for the whole run
    EXPECT_FLOAT_EQ(UpgradeController::DamageMultiplier(),
                    MultiplierOf(controller->damageUpgrade, 1));
    EXPECT_FLOAT_EQ(UpgradeController::RadiousMultiplier(),
                    MultiplierOf(controller->radiousUpgrade, 1));
    EXPECT_FLOAT_EQ(UpgradeController::TimeMultiplier(), 1);
    EXPECT_EQ(controller->damageUpgrade.timesBrought, 1);
}

TEST_F(UpgradeControllerTest, CanBuyAnyAsksTheWalletQuietly) {
    Load("Main menu");
    // The wallet's toasts are shown only after the first second, so without this wait the final
    // count of zero would prove nothing.
    PassSceneStart();
    UpgradeController& c = Controller();
    // The time upgrade is the cheapest, so its price is the boundary: one diamond less buys
    // nothing.
    struct Case {
        int diamonds;
        bool any;
    } cases[] = {{0, false},
                 {c.timeUpgrade.price.cost - 1, false},
                 {c.timeUpgrade.price.cost, true},
                 {c.damageUpgrade.price.cost, true}};
    for (const Case& k : cases) {
        GameCurrency::totalDiamonts = k.diamonds;
        EXPECT_EQ(c.CanBuyAny(), k.any) << k.diamonds << " diamonds";
    }
    EXPECT_EQ(toast->shownCount(), 0);
}

TEST_F(UpgradeControllerTest, ResetAllDataStartsTheUpgradesOver) {
    Load("Main menu");
    GameCurrency::totalDiamonts = 100000;
    UpgradeController& c = Controller();
    for (int i = 0; i < 2; ++i) {
        c.damageUpgrade.BuyUpgrade();
        c.radiousUpgrade.BuyUpgrade();
        c.timeUpgrade.BuyUpgrade();
    }
    Load("Battle");
    ASSERT_GT(UpgradeController::DamageMultiplier(), 1);

    resetButton->ResetAllDataEvent();
    // At most ten steps, so a load that never ends fails on the scene name below and does not hang
    // the test.
    for (int i = 0; i < 10 && loading->isLoading(); ++i) Step();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main menu");
    for (IncrementalUpgrade* u : {&c.damageUpgrade, &c.radiousUpgrade, &c.timeUpgrade}) {
        EXPECT_EQ(u->timesBrought, 0) << u->nameRef;
        EXPECT_EQ(u->price, u->initialPrice) << u->nameRef;
        EXPECT_FLOAT_EQ(u->upgradeTotalValue, 1) << u->nameRef;
        EXPECT_FALSE(store->HasKey(u->saveKey())) << u->nameRef;
    }
    EXPECT_FLOAT_EQ(UpgradeController::DamageMultiplier(), 1);
}

}  // namespace
}  // namespace ww
