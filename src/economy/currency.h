#pragma once
// A currency kind with a real-money price per unit, kept as data on an object;
// nothing in the game reads it.
#include "economy/game_currency.h"

namespace ww {

class Currency : public Component {
public:
    GameCurrency::CURRENCY currency = GameCurrency::COINS;
    float unitRealLifePrice = 0;
};

}  // namespace ww
