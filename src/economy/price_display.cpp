#include "economy/price_display.h"

#include "economy/number_format.h"
#include "platform/engine/game_object.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "settings/accessibility.h"

namespace ww {

void PriceDisplay::SetCurrentPrice(const Price& price, bool completeText) {
    currentPrice = price;
    if (currencyImage && GameCurrency::instance)
        currencyImage->sprite = GameCurrency::instance->GetCurrencySprite(price.currency);
    if (costText) {
        std::string text =
            (showNegative && price.cost > 0 ? "-" : "") + NumberFormat::Decimal(price.cost);
        if (completeText) text += " " + GameCurrency::GetCurrencyTranslatedText(price.currency);
        costText->text = std::move(text);
    }
    gameObject()->SetActive(true);
    CheckLabel();
}

void PriceDisplay::CheckLabel() {
    if (!currentPrice) return;
    RememberTextColor();
    // A sale is never tinted, so its label simply keeps its own colour.
    if (sellingDisplay) {
        if (costText) costText->color = originalTextColor;
        return;
    }
    // A fully transparent remembered colour would hide the label: white instead.
    Color remembered = originalTextColor.a == 0 ? Color::white() : originalTextColor;
    bool affordable = CanBuy();
    const Color refused = Accessibility::SignalColor(Signal::NotAffordable);
    if (costText) costText->color = affordable ? remembered : refused;
    if (currencyImage) currencyImage->color = affordable ? Color::white() : refused;
    ShowNotAffordableMark(!affordable && Accessibility::options().colorBlindPalette);
}

void PriceDisplay::ShowNotAffordableMark(bool shown) {
    if (!shown && !notAffordableMark_) return;
    if (!notAffordableMark_) {
        Image* mark = UI::Create<Image>("Not affordable", gameObject());
        mark->sprite = "crossout";
        mark->GetComponent<RectLayout>()->Place({0, 0.5f}, {36, 36}, {-22, 0});
        notAffordableMark_ = mark->gameObject();
    }
    notAffordableMark_->SetActive(shown);
}

// The balance a price is compared with: diamonds for diamond prices, coins for
// every other kind (air strikes and lives included).
int PriceDisplay::BalanceFor(GameCurrency::CURRENCY kind) {
    return kind == GameCurrency::DIAMONTS ? GameCurrency::totalDiamonts : GameCurrency::totalCoins;
}

bool PriceDisplay::CanBuy() const {
    if (!currentPrice) return false;
    return BalanceFor(currentPrice->currency) >= currentPrice->cost;
}

void PriceDisplay::DisablePrice() {
    gameObject()->SetActive(false);
}

// The label's own colour is taken before anything has tinted it: at creation,
// or when the display starts if the label was only attached later.
void PriceDisplay::RememberTextColor() {
    if (colorRemembered_ || !costText) return;
    originalTextColor = costText->color;
    colorRemembered_ = true;
}

void PriceDisplay::Listen() {
    checkPricesSubscription_ = Subscription<>(GameCurrency::checkPrices, [this] { CheckLabel(); });
    // A palette chosen mid-battle repaints every price at once.
    paletteSubscription_ = Subscription<>(Accessibility::onChanged, [this] { CheckLabel(); });
}

void PriceDisplay::Awake() {
    RememberTextColor();
}

void PriceDisplay::Start() {
    if (!currentPrice && costText) costText->text = "...";
    RememberTextColor();
    Listen();
}

void PriceDisplay::OnEnable() {
    Listen();
}
void PriceDisplay::OnDisable() {
    checkPricesSubscription_.Reset();
    paletteSubscription_.Reset();
}
void PriceDisplay::OnDestroy() {
    checkPricesSubscription_.Reset();
    paletteSubscription_.Reset();
}

}  // namespace ww
