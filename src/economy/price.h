#pragma once
// What something costs or pays: a currency kind and an amount. A plain value,
// copied wherever it is stored or handed on.
#include <string>

#include "economy/game_currency.h"

namespace ww {

struct Price {
    GameCurrency::CURRENCY currency = GameCurrency::COINS;
    int cost = 0;

    Price() = default;
    Price(GameCurrency::CURRENCY kind, int amount) : currency(kind), cost(amount) {}

    Price Clone() const { return *this; }

    // The short amount of offers: "999", "1 K", "1.50 K", "2.50 M", "1.00 B".
    std::string GetStringShort() const;
    // The wallet's icon of this price's kind ("" without a wallet).
    std::string GetCurrencyImage() const;

    bool operator==(const Price&) const = default;
};

}  // namespace ww
