// The ground-troop buttons of the build-mode panel: the ghost a press
// creates, the price that rises with each purchase, the per-battle limit and
// the sold-out answer, and the placement view's buttons.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_controller.h"
#include "building/buy_ground_troop_button.h"
#include "building/buy_location.h"
#include "economy/price_display.h"
#include "platform/audio/audio.h"
#include "platform/input/pointer_events.h"
#include "platform/physics/physics.h"
#include "support/build_menu_fixture.h"
#include "waves/pre_spwaned_character.h"

namespace ww::test {
namespace {

using GC = GameController;

// Buys ground troops through the buttons of the build-mode panel and follows each purchase to its
// end. A press checks limit and money, then creates a ghost that the controller and the button
// both refer to, and opens the placement view. Placing charges the price and returns to the panel,
// while cancelling destroys the ghost without charge. The buttons take their settings when they
// start, so card changes come before StartBuilding or need SetInfo afterwards.
constexpr const char* kPlacePath = "Battle UI/Place ground/";

// Adds shortcuts for the ground buttons to the shared menu scene. OpenBuildMode has to run before
// Press, as the buttons sit on a panel that is closed outside build mode.
class GroundButtonTest : public BuildMenuTest {
protected:
    // Compares the addresses of the cards, not their names, and returns null when the panel has no
    // button for the card.
    BuyGroundTroopButton* ButtonOf(const CharacterInfo& card) {
        for (BuyGroundTroopButton* b : menu->groundButtons)
            if (b->character == &card) return b;
        return nullptr;
    }
    // Build mode with the panel up and its buttons started.
    void OpenBuildMode() {
        controller->SwitchToBuildMode(true);
        Step();
    }
    // The result tells whether the widget took the press, not whether a ghost was created: it is
    // true for a sold-out troop and for one the player cannot afford.
    bool Press(const CharacterInfo& card) {
        return PointerEvents::ActivateWidget("Battle UI/Game/Build mode/Ground " + card.nameRef);
    }
    // Places the ghost wherever it stands, as the place button does.
    void PlaceIt() {
        // A new ghost waits far below the field with the place button disabled. Enabling it by
        // hand skips dragging the ghost to valid ground, which these tests do not need.
        controller->placeGroundItemButton->interactable = true;
        ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kPlacePath) + "Place"));
        Step();
    }
};

TEST_F(GroundButtonTest, ALimitBelowThreeIsRaisedToThreeWhenTheButtonStarts) {
    struct Case {
        int set, expected;
    };
    // 0, 1 and 2 all become 3, while 3 and 5 stay as they are, so 3 is a lower bound and not a
    // fixed value.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{5, 5}}) {
        SCOPED_TRACE(c.set);
        spikes->limitCounter = c.set;
        StartBuilding();
        OpenBuildMode();
        BuyGroundTroopButton* button = ButtonOf(*spikes);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->limitCounter, c.expected);
        EXPECT_EQ(button->limitText->text, "0 / " + std::to_string(c.expected));
        EXPECT_FALSE(button->soldoutPanel->activeSelf());
    }
}

TEST_F(GroundButtonTest, TheButtonShowsItsTroop) {
    StartBuilding();
    OpenBuildMode();
    BuyGroundTroopButton* button = ButtonOf(*scarecrow);
    EXPECT_EQ(button->labelName->text, "Scarecrow");
    EXPECT_EQ(button->image->sprite, scarecrow->sprite);
    EXPECT_EQ(button->priceDisplay->currentPrice->cost, 100);
    // Nothing has been bought yet, so the current price is still the card's base price.
    EXPECT_EQ(button->GetPrice(), scarecrow->price);
    // A troop without a limit shows no limit text.
    spikes->hasLimit = false;
    // The button has already started with the old flag, so it is told to read the card again.
    ButtonOf(*spikes)->SetInfo();
    EXPECT_FALSE(ButtonOf(*spikes)->limitText->gameObject()->activeSelf());
}

TEST_F(GroundButtonTest, PressingCreatesTheGhostFarBelowTheFieldAndStartsPlacement) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    OpenBuildMode();
    const int coins = GameCurrency::totalCoins;
    ASSERT_TRUE(Press(*scarecrow));
    EXPECT_EQ(controller->substate, GC::BUILDING_CHOOSING_GROUND_TROOP);
    EXPECT_EQ(flow->currentNode(), BuyGroundTroopButton::kPlacementNode);
    EXPECT_TRUE(controller->buildMode_PlaceGroundCharacter->isVisible());
    ASSERT_NE(controller->spawnedGroundCharacter, nullptr);
    EXPECT_EQ(controller->spawnedGroundCharacter, ButtonOf(*scarecrow)->preCharacter);
    EXPECT_EQ(controller->buttonBuyCharacter.get(), ButtonOf(*scarecrow));
    EXPECT_EQ(controller->spawnedInfo, scarecrow.get());
    GameObject* ghost = controller->spawnedGroundCharacter->characterPrefeb.get();
    ASSERT_NE(ghost, nullptr);
    // The ghost starts 1000 below the field, out of view until it is moved to a spot.
    EXPECT_EQ(ghost->transform().position(), Vec3(0, -1000, 0));
    const Vec3 facing = ghost->transform().forward();
    // atan2(x, z) gives the heading about the vertical axis, with 0 along +z, so equal x and z
    // parts mean 45 degrees.
    EXPECT_NEAR(glm::degrees(std::atan2(facing.x, facing.z)), 45, 1e-3f);
    EXPECT_FALSE(ghost->GetComponent<BoxCollider>()->enabled()) << "dragged without a body";
    EXPECT_EQ(controller->spawnedGroundCharacter->minDistanceFromEnemy, 2);
    EXPECT_EQ(controller->characterDescriptionText->text, "Draws the enemies to itself.");
    EXPECT_FALSE(controller->placeGroundItemButton->interactable);
    EXPECT_FALSE(controller->buildingMode_Ground_CamMenu->activeSelf()) << "one ground view";
    EXPECT_FALSE(location->buyCollider->enabled()) << "the locations are out of reach";
    EXPECT_EQ(GameCurrency::totalCoins, coins) << "paid when it is placed";
}

TEST_F(GroundButtonTest, WithoutTheMoneyOnlyTheNotEnoughMoneySoundPlays) {
    // 90 coins are just short of the scarecrow's 100.
    StartBuilding(90);
    OpenBuildMode();
    // No toast in a scene's first second of game time, here at the build speed of 0.5.
    StepSeconds(2 * GameCurrency::kToastSceneDelay + 0.1f);
    // The sound may have played before, so only the increase by one is checked.
    const int played = controller->noEnoughMoney->playCount();
    ASSERT_TRUE(Press(*scarecrow));
    EXPECT_EQ(controller->noEnoughMoney->playCount(), played + 1);
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_EQ(controller->spawnedGroundCharacter, nullptr);
    EXPECT_EQ(toast->lastToast(), "No coins");
    EXPECT_EQ(flow->currentNode(), "Game");
}

TEST_F(GroundButtonTest, ARisingPriceGrowsGeometricallyAndTheLimitSellsTheTroopOut) {
    StartBuilding(10000);
    OpenBuildMode();
    BuyGroundTroopButton* button = ButtonOf(*scarecrow);
    // Each purchase multiplies the price by 1.5: 100, then 150, then 225. The third purchase also
    // uses up the limit of 3.
    const int expectedPrices[] = {100, 150, 225};
    int coins = GameCurrency::totalCoins;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(button->GetPrice().cost, expectedPrices[i]);
        ASSERT_TRUE(Press(*scarecrow));
        PlaceIt();
        // The amount charged is the price shown before the press. By now GetPrice already gives
        // the price of the next purchase.
        coins -= expectedPrices[i];
        EXPECT_EQ(GameCurrency::totalCoins, coins);
        EXPECT_EQ(button->timesBrought, i + 1);
        EXPECT_EQ(button->limitText->text, std::to_string(i + 1) + " / 3");
        EXPECT_EQ(flow->currentNode(), "Game");
        EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    }
    EXPECT_EQ(button->GetPrice().cost, 337) << "100 x 1.5^3 = 337.5, truncated";
    EXPECT_EQ(button->priceDisplay->currentPrice->cost, 337);
    EXPECT_TRUE(button->soldoutPanel->activeSelf());
    // Sold out: the answer is the toast, and nothing else happens.
    ASSERT_TRUE(Press(*scarecrow));
    EXPECT_EQ(toast->lastToast(), "Sold out");
    EXPECT_EQ(controller->spawnedGroundCharacter, nullptr);
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_EQ(GameCurrency::totalCoins, coins);
}

TEST_F(GroundButtonTest, ALimitedTroopWhosePriceDoesNotRiseNeverSellsOut) {
    StartBuilding(10000);
    OpenBuildMode();
    BuyGroundTroopButton* button = ButtonOf(*spikes);
    // Four purchases are one more than the lowest limit a button can have. The counter stays at 0
    // because purchases are not counted for a troop with a steady price, so its limit is not
    // reached and each one costs 40.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Press(*spikes));
        PlaceIt();
    }
    EXPECT_EQ(button->timesBrought, 0);
    EXPECT_FALSE(button->soldoutPanel->activeSelf());
    EXPECT_EQ(GameCurrency::totalCoins, 10000 - 4 * 40);
}

TEST_F(GroundButtonTest, CancellingDropsTheGhostAndGivesTheLocationsBack) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    OpenBuildMode();
    const int coins = GameCurrency::totalCoins;
    ASSERT_TRUE(Press(*spikes));
    // Keeps its own reference, since the controller drops its ghost on cancelling. A Ref to a
    // destroyed object tests as false, which is what the check below relies on.
    Ref<GameObject> ghost = controller->spawnedGroundCharacter->characterPrefeb;
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kPlacePath) + "Turn right"));
    // One turn adds 90 degrees to the starting heading of 45, which makes 135.
    EXPECT_NEAR(
        glm::degrees(std::atan2(ghost->transform().forward().x, ghost->transform().forward().z)),
        135, 1e-3f);
    ASSERT_TRUE(PointerEvents::ActivateWidget(std::string(kPlacePath) + "Cancel"));
    // The ghost is destroyed during this step, so the reference is tested only afterwards.
    Step();
    EXPECT_FALSE(ghost) << "destroyed";
    EXPECT_EQ(controller->spawnedGroundCharacter, nullptr);
    EXPECT_EQ(GameCurrency::totalCoins, coins);
    EXPECT_EQ(flow->currentNode(), "Game");
    EXPECT_FALSE(controller->buildMode_PlaceGroundCharacter->isVisible());
    EXPECT_TRUE(location->buyCollider->enabled());
    EXPECT_TRUE(location->arrowSprite->gameObject()->activeSelf());
}

TEST_F(GroundButtonTest, TheBuildModePanelIsUpOnlyInBuildMode) {
    StartBuilding();
    EXPECT_FALSE(menu->buildPanel->activeSelf());
    OpenBuildMode();
    // Being up also requires active parents, so activeInHierarchy is used here. For the closed
    // panel its own flag is enough.
    EXPECT_TRUE(menu->buildPanel->activeInHierarchy());
    controller->SwitchToBuildMode(false);
    EXPECT_FALSE(menu->buildPanel->activeSelf());
}

}  // namespace
}  // namespace ww::test
