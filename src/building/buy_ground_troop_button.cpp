/*
 * Fills the card of one ground troop and, on a click, hands a ghost of that troop to the battle
 * controller for placing. Start resets the purchase count and SetInfo fills the card; OnClick
 * checks for sold out, then the wallet, and then sets up the ghost, the controller's fields and
 * the camera. Nothing is charged here. UpdateProductPrice and CheckLimit both work from
 * timesBrought, so it must be raised before they are called.
 */
#include "building/buy_ground_troop_button.h"

#include <string>

#include "battle/game_controller.h"
#include "defenders/character_info.h"
#include "economy/number_format.h"
#include "economy/price_display.h"
#include "levels/camera_positions.h"
#include "platform/audio/audio.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "waves/pre_spwaned_character.h"

namespace ww {
namespace {

void ShowToast(const std::string& text) {
    Services::toast().ShowToast(text);
    UIToast::Show(text, UIToast::kShortSeconds);
}

}  // namespace

void BuyGroundTroopButton::Start() {
    timesBrought = 0;
    // A scene value of 1 becomes 3. This must come before SetInfo, which writes the limit into the
    // text.
    if (limitCounter < kMinimumLimit) limitCounter = kMinimumLimit;
    SetSoldOut(false);
    SetInfo();
}

// Puts currentPrice back to the card's base price, dropping any increase, so it belongs with a
// purchase count of zero, as in Start.
void BuyGroundTroopButton::SetInfo() {
    if (!character) return;
    if (labelName) labelName->text = character->GetName();
    if (priceDisplay) priceDisplay->SetCurrentPrice(character->price);
    if (image) image->sprite = character->sprite;
    currentPrice = character->price;
    if (character->hasLimit)
        UpdatgeLimitText();
    else if (limitText)
        limitText->gameObject()->SetActive(false);
}

void BuyGroundTroopButton::UpdatgeLimitText() {
    if (limitText)
        limitText->text =
            NumberFormat::Decimal(timesBrought) + " / " + NumberFormat::Decimal(limitCounter);
}

Price BuyGroundTroopButton::GetPrice() const {
    if (!character) return currentPrice;
    if (character->increasePrice && timesBrought != 0) return currentPrice;
    return character->price;
}

// Starts again from the base price each time, because rounding at every purchase would lose money.
// A base of 5 with factor 1.5 costs 11 after two purchases (11.25), while truncating at each step
// would give 7 and then 10.
void BuyGroundTroopButton::UpdateProductPrice() {
    if (!character || !character->increasePrice || timesBrought <= 0) return;
    // Multiplied as a float and truncated once, so 100 x 1.5 x 1.5 x 1.5 is 337.
    float cost = float(character->price.cost);
    for (int i = 0; i < timesBrought; ++i) cost *= character->incresePriceAmount;
    currentPrice = Price(character->price.currency, NumberFormat::TruncateToInt(cost));
    if (priceDisplay) priceDisplay->SetCurrentPrice(currentPrice);
}

// The text is refreshed for troops without a limit as well, but only those with hasLimit can sell
// out.
void BuyGroundTroopButton::CheckLimit() {
    UpdatgeLimitText();
    if (character && character->hasLimit && timesBrought >= limitCounter) SetSoldOut(true);
}

void BuyGroundTroopButton::SetSoldOut(bool soldOut) {
    if (soldoutPanel) soldoutPanel->SetActive(soldOut);
}

// The cover's active flag is the only record of being sold out, so a button without a soldoutPanel
// never counts as sold out.
bool BuyGroundTroopButton::IsSoldOut() const {
    return soldoutPanel && soldoutPanel->activeSelf();
}

void BuyGroundTroopButton::OnClick() {
    GameController* battle = GameController::instance;
    if (!battle || !character) return;
    if (IsSoldOut()) {
        ShowToast(LanguageManager::GetText("nomeney"));
        return;
    }
    GameCurrency* wallet = GameCurrency::instance;
    // Tests currentPrice, the price on the card with its increases, before anything in the battle
    // is changed. A refusal therefore leaves the battle as it was.
    if (!wallet || !wallet->CanBuy(currentPrice, true)) {
        if (battle->noEnoughMoney) battle->noEnoughMoney->Play();
        return;
    }
    if (battle->buildMode_PlaceGroundCharacter) battle->buildMode_PlaceGroundCharacter->Show(true);
    battle->substate = GameController::BUILDING_CHOOSING_GROUND_TROOP;
    if (battle->playingUI) battle->playingUI->GoToNode(kPlacementNode);

    // The holder is made on the first click and used again on later ones; Instantiate gives it a
    // new ghost of the current character.
    if (!preCharacter) preCharacter = std::make_shared<PreSpwanedCharacter>();
    preCharacter->Instantiate(character->baseCharacter, kGhostStart,
                              AngleAxis(character->yRotation, kUp), nullptr,
                              character->minDistanceFromEnemy);
    battle->spawnedGroundCharacter = preCharacter;
    // Must follow Instantiate, since it works on the ghost just created. A troop not yet placed
    // should not collide or take part in navigation.
    preCharacter->SetCollidersAndNavMeshEnabled(false);

    // Tells the controller which card the ghost came from, so that the purchase can be counted on
    // this button.
    battle->buttonBuyCharacter = this;
    battle->substate = GameController::BUILDING_CHOOSING_GROUND_TROOP;
    CameraPositions* camera = CameraPositions::instance;
    if (battle->buildingMode_Ground_CamMenu)
        battle->buildingMode_Ground_CamMenu->SetActive(camera &&
                                                       camera->ShouldShowCamMenuOnGround());
    if (battle->playingUI) battle->playingUI->GoToNode(kPlacementNode);
    battle->spawnedInfo = character;

    if (camera) camera->GoToBuildingPosition(true);
    if (battle->characterDescriptionText)
        battle->characterDescriptionText->text = character->GetDescription();
    // The ghost still lies below the field, so there is no valid spot to confirm yet.
    if (battle->placeGroundItemButton) battle->placeGroundItemButton->interactable = false;
    // Called last, once the ghost, its info and the camera are in place for whatever reacts to the
    // mode.
    battle->OnEnterGroundBuildMode();
}

}  // namespace ww
