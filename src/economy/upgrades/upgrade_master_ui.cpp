/*
 * Asks the upgrade controller one yes-or-no question and shows or hides both marks by the answer,
 * at start and again on each raise of the wallet's price check event, until the component is
 * destroyed.
 */
#include "economy/upgrades/upgrade_master_ui.h"

#include "economy/game_currency.h"
#include "economy/upgrades/upgrade_controller.h"
#include "platform/engine/game_object.h"
#include "platform/ui/widgets.h"

namespace ww {

void UpgradeMasterUI::Awake() {
    checkPrices_ = Subscription<>(GameCurrency::checkPrices, [this] { UpdateUI(); });
}

void UpgradeMasterUI::Start() {
    UpdateUI();
}

void UpgradeMasterUI::OnDestroy() {
    checkPrices_.Reset();
}

void UpgradeMasterUI::UpdateUI() {
    const bool show = UpgradeController::instance && UpgradeController::instance->CanBuyAny();
    if (notificationImage) notificationImage->gameObject()->SetActive(show);
    if (highlightImage) highlightImage->gameObject()->SetActive(show);
}

}  // namespace ww
