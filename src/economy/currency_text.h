#pragma once
// Shows one balance on the text label of its object: coins and diamonds as the
// wallet counts them up ("1 234 567"), air strikes and village lives as plain
// numbers from their owners.
#include <string>

#include "economy/game_currency.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Text;

class CurrencyText : public Component {
public:
    GameCurrency::CURRENCY type = GameCurrency::COINS;  // scene data
    Ref<Text> t;                                        // found on the same object at creation

    // The balance pattern "### ### ##0" of coins and diamonds.
    static std::string FormatBalance(int value);

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowGrouped(int value);
    void ShowPlain(int value);
    bool LabelStillThere();

    Subscription<int> subscription_;
};

}  // namespace ww
