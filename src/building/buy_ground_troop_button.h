#pragma once
// The button that sells one kind of ground troop. Only what the battle
// controller uses exists so far; the button's price, limit and placement
// start come with the ground troop placement.
#include <memory>

#include "economy/game_currency.h"
#include "platform/engine/component.h"

namespace ww {

struct CharacterInfo;
class PreSpwanedCharacter;

class BuyGroundTroopButton : public Component {
public:
    const CharacterInfo* character = nullptr;
    std::shared_ptr<PreSpwanedCharacter> preCharacter;
    int timesBrought = 0;  // purchases in this battle that raised the price

    Price GetPrice() const { return Price(GameCurrency::COINS, 0); }  // pricing comes later
    void UpdateProductPrice() {}                                      // price increases come later
    void CheckLimit() {}                                              // purchase limits come later
};

}  // namespace ww
