/*
 * Fills the troop choice menu from BuyLocation::selected and turns its buttons into wallet and
 * location calls. Show picks the panels for an empty or a built location; Buy, Upgrade and Sell
 * then switch them as the troop changes. The selection is shared static state, so it is read again
 * in each step and a null one is skipped. Money moves before the troop changes, because the
 * location neither charges nor pays.
 */
#include "building/buy_ui_choose_archer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer_button.h"
#include "defenders/character_info.h"
#include "defenders/stationary_troop.h"
#include "economy/game_currency.h"
#include "economy/number_format.h"
#include "economy/price_display.h"
#include "levels/camera_positions.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "units/target_mesh.h"

namespace ww {
namespace {

GameCurrency* Wallet() {
    return GameCurrency::instance;
}

TargetMesh* Range() {
    return TargetMesh::instance;
}

}  // namespace

// ---- number texts

std::string Buy_UI_ChooseArcher::ShortestText(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    // Without a precision it writes just enough digits to read back as the same float: 0.1f gives
    // "0.1".
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc{}) return "0";
    return std::string(text, end);
}

std::string Buy_UI_ChooseArcher::DamageGainText(float damage) {
    return "+" + ShortestText(damage);
}

// The float's exact value times ten is exact in a double, so a half tenth
// (0.25) is a true tie and goes away from zero ("0.3").
std::string Buy_UI_ChooseArcher::CooldownGainText(float seconds) {
    // For example, 0.35f is stored slightly below 0.35, so it gives 3.4999999, rounds to 3 and
    // reads "0.3s". Multiplied as a float it would become 3.5 first and read "0.4s".
    long long tenths = std::llround(double(seconds) * 10.0);
    return NumberFormat::Quotient(tenths, 10, 1) + "s";
}

// ---- lifecycle

void Buy_UI_ChooseArcher::Awake() {
    instance = this;
}

void Buy_UI_ChooseArcher::Start() {
    SetActive(UI_SellMenu, false);
    SetActive(UI_UpgradePanel, false);
    SetActive(UI_CharacterInfo, false);
}

void Buy_UI_ChooseArcher::OnDestroy() {
    // Clears the pointer only while it is still this menu's, so a menu that has since taken over
    // in Awake stays registered.
    if (instance == this) instance = nullptr;
}

void Buy_UI_ChooseArcher::SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the parent, so whatever else sits under it appears and disappears with the text.
void Buy_UI_ChooseArcher::SetParentActive(const Ref<Text>& text, bool active) {
    if (!text) return;
    Transform* parent = text->transform().parent();
    if (parent) parent->gameObject()->SetActive(active);
}

void Buy_UI_ChooseArcher::SetUpgradeButton(bool canUpgrade) {
    Button* button = IU_UpgradeButton.get();
    if (!button) return;
    button->interactable = canUpgrade;
    if (Text* label = button->label())
        label->text = LanguageManager::GetText(canUpgrade ? "upgrade" : "lvlmax");
}

// ---- showing the menu for the selected location

void Buy_UI_ChooseArcher::Show() {
    BuyLocation* location = BuyLocation::selected;
    if (!location) return;
    bool bought = location->GetHasBrought();
    SetActive(UI_cardsPanel, !bought);
    if (UI_buyButton) UI_buyButton->gameObject()->SetActive(!bought);
    SetActive(UI_UpgradePanel, bought);
    SetActive(UI_SellMenu, bought);
    SetActive(UI_CharacterInfo, bought);
    SetActive(normalTroopsGroup, !location->isSpecial);
    SetActive(specialTroopsGroup, location->isSpecial);
    if (bought) {
        UpdateSellPrice();
        UpgradeLevelInfo();
        UpgradeCharName();
        bool canUpgrade = location->hasFutureUpgrades_Commom();
        if (canUpgrade) UpdateUpgradePrice();
        SetUpgradeButton(canUpgrade);
    }
    // Has to follow the panel switches above, which open the sell menu for a built location: this
    // closes it again until ShowSellMenu, with the refund already filled in.
    HideBuyPrice();
    OnChooseArcherEvent();
}

void Buy_UI_ChooseArcher::HideBuyPrice() {
    SetActive(UI_SellMenu, false);
}

void Buy_UI_ChooseArcher::ShowSellMenu() {
    BuyLocation* location = BuyLocation::selected;
    if (!location || !location->hasBrought()) return;
    UpdateSellPrice();
    SetActive(UI_SellMenu, true);
}

void Buy_UI_ChooseArcher::UpdateSellPrice() {
    BuyLocation* location = BuyLocation::selected;
    if (location && SellPriceDisplay) SellPriceDisplay->SetCurrentPrice(location->GetSellPrice());
}

void Buy_UI_ChooseArcher::UpgradeLevelInfo() {
    BuyLocation* location = BuyLocation::selected;
    // Levels count from 0 in the location and from 1 on screen: a troop just bought is at level 0
    // and shows 1.
    if (location && UI_CharLevel)
        UI_CharLevel->text = NumberFormat::Decimal(location->troopLevel() + 1);
}

void Buy_UI_ChooseArcher::UpgradeCharName() {
    BuyLocation* location = BuyLocation::selected;
    if (location && location->archerInfo && UI_CharName)
        UI_CharName->text = location->archerInfo->GetName();
}

void Buy_UI_ChooseArcher::UpdateUpgradePrice() {
    BuyLocation* location = BuyLocation::selected;
    if (!location) return;
    // Gains exist only while there is a next level, so at the last one their texts are hidden; the
    // price display is set either way.
    if (location->hasFutureUpgrades_Commom()) {
        SetActive(UpgradeTexts, true);
        if (attackDamageUpgradeText)
            attackDamageUpgradeText->text = DamageGainText(location->GetDamageUpgradeDelta());
        if (cooldownUpgradeText)
            cooldownUpgradeText->text = CooldownGainText(location->GetCooldownUpgradeDelta());
    } else {
        SetActive(UpgradeTexts, false);
    }
    if (upgradePriceDisplay) upgradePriceDisplay->SetCurrentPrice(location->GetUpgradePrice());
}

// Clears the highlight of every card.
void Buy_UI_ChooseArcher::ResetColors() {
    OnChooseArcherEvent();
}

void Buy_UI_ChooseArcher::OnChooseArcherEvent() {
    // Cards answer by clearing their highlight; the chosen card in
    // BuyUIChooseArcherButton::selected stays as it is.
    onChooseArcherButtonClick.Raise();
}

void Buy_UI_ChooseArcher::OnReturnToBuildModeEvent() {
    // Cleared before the event is raised, so subscribers already see the choice panel as closed.
    BuyLocation::isBuildPlaceArcherNodeActive = false;
    onReturnBuildMode.Raise();
}

// ---- buttons

// The battle's tally of what the player did with each kind of troop.
void Buy_UI_ChooseArcher::CountTroop(const CharacterInfo* card,
                                     int BattleStats::TroopCounts::*what) {
    // `what` is a member pointer naming the counter to raise, so buying, upgrading and selling
    // share this code.
    if (card) ++(BattleStats::troops[card->id].*what);
}

void Buy_UI_ChooseArcher::Buy() {
    BuyUIChooseArcherButton* card = BuyUIChooseArcherButton::selected;
    BuyLocation* location = BuyLocation::selected;
    if (!card || !location || !location->spawnedTroop) return;
    StationaryTroop* preview = location->spawnedTroop->GetComponentInChildren<StationaryTroop>();
    // The wallet call stands last in the condition, so nothing is charged unless there is a
    // preview to make real. A refused payment returns here, before the location or a panel
    // changes.
    if (!preview || !Wallet() || !Wallet()->Buy(preview->GetFirstPrice())) return;
    location->Buy();
    CountTroop(card->character, &BattleStats::TroopCounts::bought);
    SetActive(UI_cardsPanel, false);
    if (UI_buyButton) UI_buyButton->gameObject()->SetActive(false);
    SetActive(UI_SellMenu, true);
    SetActive(UI_UpgradePanel, true);
    SetUpgradeButton(true);
    UpdateSellPrice();
    UpdateUpgradePrice();
    // Set before UpgradeCharName, which takes the name from it; later upgrades and the sale are
    // counted under this card too.
    location->archerInfo = card->character;
    SetActive(UI_CharacterInfo, true);
    SetParentActive(UI_CharName, true);
    UpgradeLevelInfo();
    UpgradeCharName();
}

void Buy_UI_ChooseArcher::Upgrade() {
    BuyLocation* location = BuyLocation::selected;
    if (!location || !location->hasFutureUpgrades_Commom() || !Wallet()) return;
    // Read before UpgradeTroop, because the location quotes the price of its next level and would
    // quote the one after it once the troop has risen.
    Price price = location->GetUpgradePrice();
    if (!Wallet()->CanBuy(price, true)) return;
    Wallet()->Buy(price);
    location->UpgradeTroop();
    CountTroop(location->archerInfo, &BattleStats::TroopCounts::upgraded);
    UpgradeLevelInfo();
    // The level just gained may be the last, so this is asked again: either the next price and
    // gains appear, or the button is locked and the gains are hidden.
    if (location->hasFutureUpgrades_Commom()) {
        UpdateUpgradePrice();
    } else {
        SetUpgradeButton(false);
        SetActive(UpgradeTexts, false);
    }
}

void Buy_UI_ChooseArcher::Sell() {
    BuyLocation* location = BuyLocation::selected;
    if (!location || !location->hasBrought()) return;
    // Taken while the troop still stands, since the refund depends on its current level.
    Price refund = location->GetSellPrice();
    if (Wallet()) {
        if (refund.currency == GameCurrency::COINS)
            Wallet()->EarnCoins(refund.cost);
        else
            Wallet()->EarnDiamonts(refund.cost);
    }
    SetActive(UI_cardsPanel, true);
    SetActive(UI_UpgradePanel, false);
    SetActive(UI_SellMenu, false);
    if (Range()) Range()->Disable();
    CountTroop(location->archerInfo, &BattleStats::TroopCounts::sold);
    location->Sell();
    if (UI_buyButton) UI_buyButton->gameObject()->SetActive(true);
    SetUpgradeButton(true);
    // Both calls are needed: Diselect only forgets the chosen card, and the event only clears the
    // highlights.
    BuyUIChooseArcherButton::Diselect();
    OnChooseArcherEvent();
    if (UI_CharLevel) UI_CharLevel->text.clear();
    if (UI_CharName) UI_CharName->text.clear();
    if (BuyLocation::selected) SetParentActive(UI_CharName, false);
}

// ---- leaving a location

void Buy_UI_ChooseArcher::DisablePreviewTroop(bool canDiselect) {
    BuyLocation* location = BuyLocation::selected;
    // Only an unbought preview passes; for a built or empty location nothing changes and the
    // selection stays, even with canDiselect. The preview object itself is left for
    // DestroySpawnedTroop2.
    if (!location || location->hasBrought() || !location->IsSpawnedTroopActive()) return;
    location->HideMainMesh();
    if (Range()) Range()->SetIsVisible(false);
    if (canDiselect) BuyLocation::selected = nullptr;
    SetParentActive(UI_CharLevel, false);
}

void Buy_UI_ChooseArcher::GoToAnotherTower() {
    BuyLocation* location = BuyLocation::selected;
    if (!location) return;
    // False keeps the selection, which Show needs at the end: without a location it returns at
    // once.
    DisablePreviewTroop(false);
    location->HideMainMesh();
    location->ShowBuyArrow();
    location->DestroySpawnedTroop2();
    if (Range()) Range()->SetIsVisible(false);
    Show();
}

void Buy_UI_ChooseArcher::GoToNextTower() {
    DisablePreviewTroop(false);
    if (BuyLocation* location = BuyLocation::selected) {
        // Unlike GoToAnotherTower, this hides the location's marker instead of showing it.
        location->HideBuyArrow();
        location->HideMainMesh();
        location->DestroySpawnedTroop2();
    }
    Show();
}

// Works without a selected location too: the camera, range, event and substate steps do not depend
// on one.
void Buy_UI_ChooseArcher::Return() {
    if (CameraPositions::instance) CameraPositions::instance->GoToBuildingPosition(false);
    if (Range()) Range()->SetIsVisible(false);
    OnReturnToBuildModeEvent();
    if (GameController::instance)
        GameController::instance->substate = GameController::BUILDING_MAIN;
    DisablePreviewTroop(true);
}

}  // namespace ww
