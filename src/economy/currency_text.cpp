#include "economy/currency_text.h"

#include <functional>
#include <utility>

#include "airstrike/air_strike_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/number_format.h"
#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace ww {
namespace {

// ---- counts held outside the wallet (wired by their owners)

// The air strike's count and its change event.
int CurrentAirstrikes() {
    return AirStrikeController::totalAirstrikes;
}
Subscription<int> ListenToAirstrikes(std::function<void(int)> show) {
    return Subscription<int>(AirStrikeController::onUpgradeAirstrikes, std::move(show));
}

// The village's lives, from the village lives controller (0 outside a battle).
int CurrentLifes() {
    return VillageLifesController::instance ? VillageLifesController::instance->currentLifes : 0;
}
Subscription<int> ListenToLifes(std::function<void(int)> show) {
    return Subscription<int>(VillageLifesController::onUpgradeLifes, std::move(show));
}

}  // namespace

std::string CurrencyText::FormatBalance(int value) {
    return NumberFormat::BalancePattern(value);
}

void CurrencyText::Awake() {
    t = GetComponent<Text>();
    if (t) t->text = std::string("0");  // (move-assigned: GCC 12 misreads the literal form)
    switch (type) {
        case GameCurrency::COINS:
            subscription_ =
                Subscription<int>(GameCurrency::onUpgradeCoins, [this](int v) { ShowGrouped(v); });
            ShowGrouped(GameCurrency::totalCoins);
            break;
        case GameCurrency::DIAMONTS:
            subscription_ = Subscription<int>(GameCurrency::onUpgradeDiamonts,
                                              [this](int v) { ShowGrouped(v); });
            ShowGrouped(GameCurrency::totalDiamonts);
            break;
        case GameCurrency::AIRSTRIKES:
            subscription_ = ListenToAirstrikes([this](int v) { ShowPlain(v); });
            ShowPlain(CurrentAirstrikes());
            break;
        case GameCurrency::LIFES:
            subscription_ = ListenToLifes([this](int v) { ShowPlain(v); });
            ShowPlain(CurrentLifes());
            break;
    }
}

void CurrencyText::OnDestroy() {
    subscription_.Reset();
}

// A display whose label went away stops listening and removes itself.
bool CurrencyText::LabelStillThere() {
    if (t) return true;
    subscription_.Reset();
    Destroy(this);
    return false;
}

void CurrencyText::ShowGrouped(int value) {
    if (LabelStillThere()) t->text = FormatBalance(value);
}

void CurrencyText::ShowPlain(int value) {
    if (LabelStillThere()) t->text = NumberFormat::Decimal(value);
}

}  // namespace ww
