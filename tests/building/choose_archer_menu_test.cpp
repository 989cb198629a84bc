// The troop choice menu of a build location: cards and previews, buying,
// upgrading with its gain texts, selling with its refund, and leaving a
// location, pressed through the widget paths the bots use.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_controller.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "building/buy_ui_choose_archer_button.h"
#include "defenders/stationary_troop.h"
#include "economy/price_display.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_events.h"
#include "support/build_menu_fixture.h"
#include "units/target_mesh.h"

namespace ww::test {
namespace {

using GC = GameController;
using Menu = Buy_UI_ChooseArcher;

// Drives the troop choice menu as a player would, by pressing widgets, and checks the menu, the
// location and the wallet after each press. The usual path is to select a location, press a card
// for a preview, buy, and then upgrade or sell. Buying swaps the cards for the managing panels,
// and selling swaps them back. The selected location and the selected card are static, so they are
// shared between the menu, the cards and the tests. Presses go through a full widget path, a
// widget name or the button itself.
constexpr const char* kMenuPath = "Battle UI/Troop menu/";

// A null object counts as not shown, and so does one whose parent panel is closed even if its own
// flag is on.
bool Shown(GameObject* object) {
    return object && object->activeInHierarchy();
}

// The cost a price display shows.
int ShownCost(PriceDisplay* display) {
    // -1 stands for a display without a price, so it cannot be mistaken for a cost of 0.
    return display->currentPrice ? display->currentPrice->cost : -1;
}

TEST(ChooseArcherTexts, GainsUseTheShortestNumberAndOneDecimalSeconds) {
    struct Case {
        float value;
        const char* damage;
        const char* seconds;
    };
    // Damage drops trailing zeros, so 2 gives "+2", while seconds keep one decimal and give
    // "2.0s". 0.25 is exactly halfway and must become 0.3, where rounding ties to even would give
    // 0.2. 0.04 rounds down to "0.0s".
    const Case cases[] = {
        {1.5f, "+1.5", "1.5s"}, {0.25f, "+0.25", "0.3s"}, {2, "+2", "2.0s"},
        {0.2f, "+0.2", "0.2s"}, {0.04f, "+0.04", "0.0s"}, {10.75f, "+10.75", "10.8s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Menu::DamageGainText(c.value), c.damage);
        EXPECT_EQ(Menu::CooldownGainText(c.value), c.seconds);
    }
}

TEST_F(BuildMenuTest, TappingALocationOpensTheMenuWithItsGroupOfCards) {
    StartBuilding();
    BuyLocation* normal = AddLocation("A");
    BuyLocation* special = AddLocation("S", true, {10, 0, 10});
    struct Case {
        BuyLocation* location;
        bool normalCards;
    };
    // Both locations live in the same scene, so the second pass also checks that the menu swaps
    // the groups when it is already open for the first location.
    for (const Case& c : {Case{normal, true}, Case{special, false}}) {
        SCOPED_TRACE(c.normalCards);
        Select(c.location);
        EXPECT_EQ(flow->currentNode(), BuyLocation::kChoiceNode);
        EXPECT_EQ(controller->substate, GC::BUILDING_CHOOSING_ARCHER);
        EXPECT_TRUE(Shown(menu->cardsPanel));
        EXPECT_TRUE(Shown(menu->buy->gameObject()));
        EXPECT_EQ(Shown(menu->normalGroup), c.normalCards);
        EXPECT_EQ(Shown(menu->specialGroup), !c.normalCards);
        EXPECT_FALSE(Shown(menu->upgradePanel));
        EXPECT_FALSE(Shown(menu->sellMenu));
        EXPECT_FALSE(Shown(menu->charInfo));
    }
}

TEST_F(BuildMenuTest, ACardShowsItsTroopAndHidesTheRadiusLineWithoutAreaDamage) {
    StartBuilding();
    Select(AddLocation("A"));
    struct Case {
        const CharacterInfo* card;
        const char* name;
        int price;
        const char* attack;
        const char* cooldown;
        bool radiusShown;
        const char* radius;
    };
    // The archer has no area damage, so its radius is null and only the hidden line is checked.
    // Cooldowns on cards use the shortest number, "1s", unlike the gain texts of the upgrade panel
    // with their fixed decimal.
    const Case cases[] = {
        {archer.get(), "Archer", 50, "2", "1.25s", false, nullptr},
        {cannon.get(), "Cannon", 100, "4", "1s", true, "2.5m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuyUIChooseArcherButton* card = CardOf(*c.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->nameText->text, c.name);
        EXPECT_EQ(card->heroSprite->sprite, c.card->sprite);
        EXPECT_EQ(card->heroIcon->sprite, c.card->iconSprite);
        EXPECT_EQ(ShownCost(card->priceDisplay.get()), c.price);
        EXPECT_EQ(card->attackPointsText->text, c.attack);
        EXPECT_EQ(card->cooldownText->text, c.cooldown);
        // The parent of the text is checked because the whole line has to go, not just its number.
        EXPECT_EQ(Shown(card->damageRadiousText->transform().parent()->gameObject()),
                  c.radiusShown);
        if (c.radius) {
            EXPECT_EQ(card->damageRadiousText->text, c.radius);
        }
    }
    EXPECT_EQ(FindObjectsOfType<StationaryTroop>().size(), 0u) << "reading a card builds no troop";
}

TEST_F(BuildMenuTest, ChoosingACardHighlightsItAloneAndPreviewsItsTroop) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    Select(location);
    BuyUIChooseArcherButton* first = CardOf(*archer);
    BuyUIChooseArcherButton* second = CardOf(*cannon);
    ASSERT_TRUE(
        PointerEvents::ActivateWidget(std::string(kMenuPath) + "Cards/Normal troops/Card archer"));
    EXPECT_EQ(BuyUIChooseArcherButton::selected, first);
    EXPECT_EQ(first->selectedImage->color, Color::white());
    EXPECT_TRUE(first->selectedEffect->enabled());
    ASSERT_TRUE(location->spawnedTroop);
    EXPECT_EQ(location->spawnedTroop->name(), "Archer troop");
    ASSERT_TRUE(UI::Click("Card cannon"));
    EXPECT_EQ(BuyUIChooseArcherButton::selected, second);
    // The highlight is taken away by making the image fully transparent, while the effect is
    // disabled. Both must be undone on the old card when another one is chosen.
    EXPECT_EQ(first->selectedImage->color.a, 0);
    EXPECT_FALSE(first->selectedEffect->enabled());
    EXPECT_EQ(location->spawnedTroop->name(), "Cannon troop");
    // The replaced preview is destroyed during the next step. Counting before it could still find
    // both troops.
    Step();
    EXPECT_EQ(FindObjectsOfType<StationaryTroop>().size(), 1u) << "one preview at a time";
}

TEST_F(BuildMenuTest, BuyWithoutACardOrWithoutTheMoneyChangesNothing) {
    StartBuilding(30);
    BuyLocation* location = AddLocation("A");
    Select(location);
    // Click returns true because the button accepts the press. It says nothing about a purchase,
    // so the location and the wallet are checked separately.
    EXPECT_TRUE(menu->buy->Click());
    EXPECT_FALSE(location->hasBrought());
    ASSERT_TRUE(UI::Click("Card archer"));
    EXPECT_TRUE(menu->buy->Click());  // 50 coins, 30 in the wallet
    EXPECT_FALSE(location->hasBrought());
    EXPECT_EQ(GameCurrency::totalCoins, 30);
    EXPECT_TRUE(Shown(menu->cardsPanel));
}

TEST_F(BuildMenuTest, BuyingChargesTheFirstLevelAndSwitchesToManaging) {
    StartBuilding(200);
    BuyLocation* location = AddLocation("A");
    Select(location);
    ASSERT_TRUE(UI::Click("Card archer"));
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kMenuPath) + "Buy"));
    // 200 coins minus 50 for the archer's first level.
    EXPECT_EQ(GameCurrency::totalCoins, 150);
    EXPECT_TRUE(location->hasBrought());
    EXPECT_EQ(location->archerInfo, archer.get());
    EXPECT_FALSE(Shown(menu->cardsPanel));
    EXPECT_FALSE(Shown(menu->buy->gameObject()));
    EXPECT_TRUE(Shown(menu->upgradePanel));
    EXPECT_TRUE(Shown(menu->sellMenu));
    EXPECT_TRUE(menu->upgrade->interactable);
    EXPECT_EQ(menu->upgrade->label()->text, "Upgrade");
    // The refund on offer equals the price of the level just bought, 50, while the upgrade shows
    // the price of the next level, 80.
    EXPECT_EQ(ShownCost(menu->sellPrice), 50);
    EXPECT_EQ(ShownCost(menu->upgradePrice), 80);
    EXPECT_EQ(menu->charName->text, "Archer");
    EXPECT_EQ(menu->charLevel->text, "1");
    // The buttons' labels come from the text table, once they have started.
    Step();
    EXPECT_EQ(menu->buy->label()->text, "Buy it");
    EXPECT_EQ(menu->sell->label()->text, "Sell it");
}

TEST_F(BuildMenuTest, TheUpgradePanelShowsWhatTheNextLevelAddsAndSaves) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    BuyOn(location, *archer);
    // The gains are differences between neighbouring levels. The cooldown gain is old minus new,
    // so a faster troop shows a positive number: 1.25 - 1 = 0.25, shown as 0.3s.
    EXPECT_EQ(menu->damageGain->text, "+1.5");
    EXPECT_EQ(menu->cooldownGain->text, "0.3s") << "1.25 s -> 1 s";
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kMenuPath) + "Upgrade panel/Upgrade"));
    // Levels count from 0 in the location and from 1 in the menu, so troop level 1 is shown as
    // "2".
    EXPECT_EQ(location->troopLevel(), 1);
    EXPECT_EQ(menu->charLevel->text, "2");
    EXPECT_EQ(menu->damageGain->text, "+1.5");
    EXPECT_EQ(menu->cooldownGain->text, "0.2s") << "1 s -> 0.8 s";
    EXPECT_EQ(ShownCost(menu->upgradePrice), 120);
}

TEST_F(BuildMenuTest, TheLastLevelShowsMaxLevelOnADisabledButtonWithoutGains) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    BuyOn(location, *archer);
    const int coins = GameCurrency::totalCoins;
    ASSERT_TRUE(menu->upgrade->Click());
    ASSERT_TRUE(menu->upgrade->Click());
    // The two upgrades cost 80 and 120. Each press charges the price of the level it leads to, so
    // 200 coins are gone in total.
    EXPECT_EQ(GameCurrency::totalCoins, coins - 80 - 120);
    EXPECT_FALSE(menu->upgrade->interactable);
    EXPECT_EQ(menu->upgrade->label()->text, "Max level");
    EXPECT_FALSE(Shown(menu->upgradeTexts));
    // At the last level the button is disabled and refuses the press itself, unlike a purchase
    // without money, where the press is accepted.
    EXPECT_FALSE(menu->upgrade->Click());
    // Shown again for this location, the menu says the same.
    Select(location);
    EXPECT_FALSE(menu->upgrade->interactable);
    EXPECT_EQ(menu->upgrade->label()->text, "Max level");
    // Calls the handler directly and so bypasses the disabled button. The last level has to be
    // refused here as well, or the troop would go past its final level and be charged for it.
    menu->menu->Upgrade();  // pressed anyway: nothing
    EXPECT_EQ(location->troopLevel(), 2);
    EXPECT_EQ(GameCurrency::totalCoins, coins - 200);
}

TEST_F(BuildMenuTest, AnUpgradeThePlayerCannotAffordChangesNothing) {
    StartBuilding(60);
    BuyLocation* location = AddLocation("A");
    BuyOn(location, *archer);
    // 60 coins minus 50 for the archer leaves 10, too little for the 80 of the next level.
    ASSERT_EQ(GameCurrency::totalCoins, 10);
    // No toast in a scene's first second of game time, here at the build speed of 0.5.
    StepSeconds(2 * GameCurrency::kToastSceneDelay + 0.1f);
    // The button stays pressable without the money: the press is accepted and the toast gives the
    // reason.
    ASSERT_TRUE(menu->upgrade->Click());
    EXPECT_EQ(location->troopLevel(), 0);
    EXPECT_EQ(GameCurrency::totalCoins, 10);
    EXPECT_EQ(toast->lastToast(), "No coins");
}

TEST_F(BuildMenuTest, SellingPaysThePriceOfTheCurrentLevelInItsCurrency) {
    struct Case {
        const char* what;
        const CharacterInfo* card;
        bool special;
        int upgrades;
        int coinsBack, diamondsBack;
    };
    // The refund covers the current level alone, not everything spent. An archer at level 3 has
    // cost 50 + 80 + 120 = 250 and returns 120. The mage returns 8 diamonds and no coins, as it
    // was paid for in diamonds.
    const Case cases[] = {
        {"an archer at level 1", archer.get(), false, 0, 50, 0},
        {"an archer at level 2", archer.get(), false, 1, 80, 0},
        {"an archer at level 3", archer.get(), false, 2, 120, 0},
        {"a mage at level 2, bought with diamonds", mage.get(), true, 1, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBuilding();
        BuyLocation* location = AddLocation("A", c.special);
        BuyOn(location, *c.card);
        for (int i = 0; i < c.upgrades; ++i) ASSERT_TRUE(menu->upgrade->Click());
        // Balances are noted after buying and upgrading, so the difference later is the refund
        // alone.
        const int coins = GameCurrency::totalCoins;
        const int diamonds = GameCurrency::totalDiamonts;
        // Buying leaves the sell menu open. Selecting the location again closes it, and only then
        // can the button that opens it be tested.
        Select(location);
        EXPECT_FALSE(Shown(menu->sellMenu)) << "the sell menu starts closed";
        ASSERT_TRUE(
            PointerEvents::ActivateWidget(std::string(kMenuPath) + "Char info/Open sell menu"));
        // One of the two refunds is zero in each case, so the sum is the amount shown whatever its
        // currency.
        EXPECT_EQ(ShownCost(menu->sellPrice), c.coinsBack + c.diamondsBack);
        ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kMenuPath) + "Sell menu/Sell"));
        Step(120);  // the wallet counts its balances up
        EXPECT_EQ(GameCurrency::totalCoins, coins + c.coinsBack);
        EXPECT_EQ(GameCurrency::totalDiamonts, diamonds + c.diamondsBack);
        EXPECT_FALSE(location->hasBrought());
        EXPECT_EQ(location->archerInfo, nullptr);
        EXPECT_TRUE(Shown(menu->cardsPanel));
        EXPECT_TRUE(Shown(menu->buy->gameObject()));
        EXPECT_FALSE(Shown(menu->upgradePanel));
        // The upgrade button is restored too: a troop sold at its last level had left it disabled
        // and labelled "Max level", and the next purchase needs it working.
        EXPECT_TRUE(menu->upgrade->interactable);
        EXPECT_EQ(menu->upgrade->label()->text, "Upgrade");
        EXPECT_EQ(BuyUIChooseArcherButton::selected, nullptr);
        EXPECT_EQ(menu->charName->text, "");
        EXPECT_EQ(FindObjectsOfType<StationaryTroop>().size(), 0u);
        EXPECT_FALSE(menu->sell->Click()) << "nothing left to sell";
    }
}

TEST_F(BuildMenuTest, TappingAnotherLocationRemovesThePreviewAndShowsItsMarker) {
    StartBuilding();
    BuyLocation* first = AddLocation("A");
    BuyLocation* second = AddLocation("B", false, {10, 0, 10});
    // Build mode puts the markers up, so the preview has one to hide and leaving the location has
    // one to restore.
    controller->SwitchToBuildMode(true);
    Select(first);
    ASSERT_TRUE(UI::Click("Card archer"));
    ASSERT_TRUE(first->IsSpawnedTroopActive());
    EXPECT_FALSE(first->arrowSprite->gameObject()->activeSelf()) << "the preview hides it";
    // Selecting another location cleans up the one left behind: its preview goes, its marker
    // returns and its tower is hidden as the level demands. The selection moves in the same call.
    Select(second);
    EXPECT_EQ(BuyLocation::selected, second);
    EXPECT_FALSE(first->IsSpawnedTroopActive());
    EXPECT_TRUE(first->arrowSprite->gameObject()->activeSelf());
    EXPECT_FALSE(first->mainTowerMesh->activeSelf()) << "no tower on this level until bought";
    Step();
    EXPECT_EQ(FindObjectsOfType<StationaryTroop>().size(), 0u);
}

// The counterpart to the dropped preview: once bought, a troop survives a change of selection. The
// menu follows the state of the location tapped, with cards for an empty one and the managing
// panels for an occupied one.
TEST_F(BuildMenuTest, ABoughtTroopStaysWhenAnotherLocationIsTapped) {
    StartBuilding();
    BuyLocation* first = AddLocation("A");
    BuyLocation* second = AddLocation("B", false, {10, 0, 10});
    BuyOn(first, *archer);
    Select(second);
    EXPECT_TRUE(first->hasBrought());
    EXPECT_TRUE(first->mainTowerMesh->activeSelf());
    EXPECT_TRUE(Shown(menu->cardsPanel)) << "the new location is empty";
    Select(first);
    EXPECT_TRUE(Shown(menu->upgradePanel));
    EXPECT_TRUE(Shown(menu->charInfo));
    EXPECT_FALSE(Shown(menu->cardsPanel));
}

TEST_F(BuildMenuTest, ReturnGoesBackToBuildModeAndDropsTheUnboughtPreview) {
    StartBuilding();
    BuyLocation* first = AddLocation("A");
    BuyLocation* second = AddLocation("B", false, {10, 0, 10});
    controller->SwitchToBuildMode(true);
    // The second location holds a bought troop and the first only a preview, so one press of
    // Return shows that just the unbought one is removed. Both markers come back, since the archer
    // can still be upgraded.
    BuyOn(second, *archer);
    Select(first);
    ASSERT_TRUE(UI::Click("Card cannon"));
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kMenuPath) + "Return"));
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_EQ(flow->currentNode(), "Game");
    EXPECT_FALSE(BuyLocation::isBuildPlaceArcherNodeActive);
    EXPECT_FALSE(first->IsSpawnedTroopActive());
    EXPECT_TRUE(second->hasBrought());
    for (BuyLocation* location : {first, second})
        EXPECT_TRUE(location->arrowSprite->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(menu->buildPanel)) << "still building: the ground buttons are up";
    // The next tap opens the menu's node again.
    Select(first);
    EXPECT_EQ(flow->currentNode(), BuyLocation::kChoiceNode);
}

TEST_F(BuildMenuTest, NextTowerDropsThePreviewOfTheSelectedLocation) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    Select(location);
    ASSERT_TRUE(UI::Click("Card archer"));
    // Only one location exists here, so the preview is dropped by the press itself and not by a
    // change to another location. The cards stay up for a new choice.
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kMenuPath) + "Next tower"));
    EXPECT_FALSE(location->IsSpawnedTroopActive());
    EXPECT_FALSE(location->arrowSprite->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(menu->cardsPanel));
}

TEST_F(BuildMenuTest, TheRangeOfTheTroopShowsWithThePreview) {
    StartBuilding();
    BuildRangeIndicator();
    // Gives the range indicator a frame to start before a preview makes use of it through
    // TargetMesh::instance.
    Step();
    BuyLocation* location = AddLocation("A");
    Select(location);
    ASSERT_TRUE(UI::Click("Card archer"));
    TargetMesh* range = TargetMesh::instance;
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->enabled());
    EXPECT_EQ(range->maxDistance, 20);
}

}  // namespace
}  // namespace ww::test
