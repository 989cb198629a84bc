/*
 * Copies an upgrade's texts, sprite, price and bonus into the entry's widgets and passes purchases
 * on to the upgrade. The upgrade is resolved on waking; without one, every refresh and purchase
 * returns at once.
 */
#include "economy/upgrades/upgrade_ui.h"

#include "economy/price_display.h"
#include "platform/engine/time.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

void UpgradeUI::Awake() {
    if (!upgradeReference && UpgradeController::instance)
        upgradeReference = &UpgradeController::instance->Get(upgradeKind);
}

void UpgradeUI::Start() {
    StartCoroutine(StartRoutine());
}

// The saved steps may be read after this entry starts: the price and bonus
// are shown again once they are.
Routine UpgradeUI::StartRoutine() {
    UpdateUI();
    UpdatePrice();
    // The wait captures this local pointer and not the component, so its condition reads only the
    // upgrade.
    IncrementalUpgrade* upgrade = upgradeReference;
    if (!upgrade) co_return;
    co_await WaitUntil([upgrade] { return upgrade->isLoaded; });
    UpdatePrice();
}

void UpgradeUI::OnEnable() {
    // Earlier enabling is skipped because Start fills the entry anyway.
    if (Time::timeSinceLevelLoad >= kRefreshOnEnableAfter) UpdateUI();
}

void UpgradeUI::UpdateUI() {
    if (!upgradeReference) return;
    if (nameTxt) nameTxt->text = LanguageManager::GetText(upgradeReference->nameRef);
    if (descriptionTxt)
        descriptionTxt->text = LanguageManager::GetText(upgradeReference->descriptionRef);
    if (spriteRef) spriteRef->sprite = upgradeReference->attribueSprite;
    UpdatePrice();
}

void UpgradeUI::UpdatePrice() {
    if (!upgradeReference) return;
    if (priceDisplay) priceDisplay->SetCurrentPrice(upgradeReference->price);
    if (upgradeTotalValue) upgradeTotalValue->text = upgradeReference->GetValueString();
}

void UpgradeUI::BuyUpgrade() {
    if (!upgradeReference) return;
    upgradeReference->BuyUpgrade();
    // The price and bonus are read again whatever the purchase did, so a refused one simply shows
    // the same values.
    UpdatePrice();
}

}  // namespace ww
