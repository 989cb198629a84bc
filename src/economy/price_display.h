#pragma once
// Shows one price: the kind's icon and the amount, red when the player cannot
// afford it. It re-checks itself whenever the wallet reports a balance change.
#include <optional>

#include "economy/game_currency.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class Image;
class Text;

class PriceDisplay : public Component {
public:
    Ref<Image> currencyImage;  // scene data
    Ref<Text> costText;        // scene data
    std::optional<Price> currentPrice;
    bool sellingDisplay = false;  // money the player receives: never red
    bool showNegative = false;    // a positive amount is written "-N"
    Color originalTextColor = Color::clear();

    void SetCurrentPrice(const Price& price) { SetCurrentPrice(price, false); }
    void SetCurrentPrice(const Price& price, bool completeText);
    void CheckLabel();
    bool CanBuy() const;
    std::optional<Price> GetPrice() const { return currentPrice; }
    void DisablePrice();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static int BalanceFor(GameCurrency::CURRENCY kind);
    void RememberTextColor();
    // With the colour-blind palette, a crossed-out mark beside a price the
    // wallet cannot pay, so the signal is not a colour alone.
    void ShowNotAffordableMark(bool shown);
    void Listen();

    Subscription<> checkPricesSubscription_;
    Subscription<> paletteSubscription_;
    bool colorRemembered_ = false;
    Ref<GameObject> notAffordableMark_;
};

}  // namespace ww
