// The shop in the game's own main menu: one entry per upgrade with its texts,
// bonus and next price, the buy button, and the marks on the shop button
// while some step is affordable.
#include "economy/upgrades/upgrade_shop.h"

#include <gtest/gtest.h>

#include "economy/upgrades/upgrade_controller.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "scenes/game_scenes.h"
#include "upgrade_fixture.h"

namespace ww {
namespace {

using Kind = UpgradeController::Kind;

// Drives the shop through its widgets: clicks on named buttons go in, and the texts, icons and
// marks that come out are compared with the live upgrades of the controller. LoadMenu has to come
// after a test writes its saved steps or diamonds, because the upgrades and the wallet read them
// when the scene starts, and OpenShop comes before an entry is used.
class UpgradeShopTest : public test::UpgradeTest {
protected:
    void LoadMenu() {
        // The fixture's own small scenes are not enough here; the game's real scenes are
        // registered before the menu is loaded.
        RegisterGameScenes(engine->scenes());
        Load(kMainMenuScene);
        Step();
    }
    void OpenShop() {
        ASSERT_TRUE(UI::Click("Shop"));
        Step();
    }
    // A widget that is absent counts as hidden, as does one under an inactive parent. A check that
    // expects false therefore gains from a true check on the same name, which shows that the
    // widget exists.
    static bool Shown(const char* name) {
        Image* image = UI::Find<Image>(name);
        return image && image->gameObject()->activeInHierarchy();
    }
    static std::string Widget(Kind kind, const char* part) {
        return UpgradeEntryName(kind) + " " + part;
    }
};

TEST_F(UpgradeShopTest, EachEntryShowsItsUpgrade) {
    store->SetString("damageupgradesave", Saved(2));
    LoadMenu();
    OpenShop();
    struct Case {
        Kind kind;
        const char* name;
        const char* description;
    } cases[] = {
        {Kind::Damage, "Damage", "Every tower hits harder in all your battles."},
        {Kind::Radious, "Blast radius", "Stones and arrows reach enemies over a wider area."},
        {Kind::Time, "Reload speed", "Every tower reloads faster between shots."}};
    for (const Case& c : cases) {
        IncrementalUpgrade& upgrade = UpgradeController::instance->Get(c.kind);
        EXPECT_EQ(UI::TextOf(Widget(c.kind, "name")), c.name);
        EXPECT_EQ(UI::TextOf(Widget(c.kind, "description")), c.description);
        EXPECT_EQ(UI::Find<Image>(Widget(c.kind, "icon"))->sprite, upgrade.attribueSprite);
        EXPECT_EQ(UI::TextOf(Widget(c.kind, "bonus")), upgrade.GetValueString());
        EXPECT_EQ(UI::TextOf(Widget(c.kind, "price text")), std::to_string(upgrade.price.cost));
    }
    const IncrementalUpgrade& damage = UpgradeController::instance->damageUpgrade;
    // The loop above compares the label with GetValueString; this sum from the curve checks the
    // percentage without it.
    const int bonus = int(damage.GetUpgradeValue(1) + damage.GetUpgradeValue(2));
    EXPECT_EQ(UI::TextOf(Widget(Kind::Damage, "bonus")), "+" + std::to_string(bonus) + "%");
    EXPECT_EQ(UI::TextOf(Widget(Kind::Radious, "bonus")), "+0%");
}

TEST_F(UpgradeShopTest, TheBuyButtonTakesAStepAndShowsTheNextPrice) {
    store->SetString("cds", MyEncriptation::Encript("1000:"));
    LoadMenu();
    OpenShop();
    IncrementalUpgrade& time = UpgradeController::instance->timeUpgrade;
    const int first = time.price.cost;
    ASSERT_TRUE(UI::Click(Widget(Kind::Time, "buy")));
    EXPECT_EQ(time.timesBrought, 1);
    EXPECT_EQ(GameCurrency::totalDiamonts, 1000 - first);
    // No engine step lies between the click and these reads, so the entry must refresh within the
    // click itself.
    EXPECT_EQ(UI::TextOf(Widget(Kind::Time, "price text")), std::to_string(time.price.cost));
    EXPECT_GT(time.price.cost, first);
    const int points = int(time.GetUpgradeValue(1));
    EXPECT_EQ(UI::TextOf(Widget(Kind::Time, "bonus")), "+" + std::to_string(points) + "%");
}

TEST_F(UpgradeShopTest, TheShopButtonIsMarkedWhileAStepIsAffordable) {
    LoadMenu();  // a fresh install: no diamonds
    EXPECT_FALSE(Shown("Shop notification"));
    EXPECT_FALSE(Shown("Shop highlight"));

    const int cheapest = UpgradeController::instance->timeUpgrade.price.cost;
    // One diamond below the cheapest price leaves the mark off and the next one turns it on, with
    // no engine step in between.
    GameCurrency::instance->EarnDiamonts(cheapest - 1);
    EXPECT_FALSE(Shown("Shop notification"));
    GameCurrency::instance->EarnDiamonts(1);
    EXPECT_TRUE(Shown("Shop notification"));
    EXPECT_TRUE(Shown("Shop highlight"));

    // Spending the diamonds takes the marks away again.
    OpenShop();
    ASSERT_TRUE(UI::Click(Widget(Kind::Time, "buy")));
    EXPECT_EQ(GameCurrency::totalDiamonts, 0);
    EXPECT_FALSE(Shown("Shop notification"));
    EXPECT_FALSE(Shown("Shop highlight"));
    EXPECT_EQ(toast->shownCount(), 0);
}

TEST_F(UpgradeShopTest, ASavedPurchaseIsMarkedWhenTheMenuStarts) {
    // This saves a diamond balance and no steps. The marks must be right as soon as the menu is
    // up, since nothing is earned or spent here to trigger an update.
    store->SetString("cds", MyEncriptation::Encript("100000:"));
    LoadMenu();
    EXPECT_TRUE(Shown("Shop notification"));
    EXPECT_TRUE(Shown("Shop highlight"));
}

}  // namespace
}  // namespace ww
