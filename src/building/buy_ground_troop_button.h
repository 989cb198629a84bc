#pragma once
// The button that sells one kind of ground troop. The price may rise with
// every purchase (base x factor^n, truncated once at the end), so that the
// field cannot be flooded with cheap troops.
// TODO(building): the press that creates the ghost, the limit text, the
// sold-out panel and the labels come with the ground troop placement.
#include <memory>

#include "economy/game_currency.h"
#include "economy/price.h"
#include "platform/engine/component.h"

namespace ww {

struct CharacterInfo;
class PreSpwanedCharacter;

class BuyGroundTroopButton : public Component {
public:
    const CharacterInfo* character = nullptr;
    std::shared_ptr<PreSpwanedCharacter> preCharacter;
    int timesBrought = 0;  // purchases in this battle that raised the price
    Price currentPrice;    // the price after increases

    // The risen price once a rising troop was bought, else the card's price.
    Price GetPrice() const;
    // After a purchase of a rising troop: base x factor^timesBrought.
    void UpdateProductPrice();
    void CheckLimit() {}  // TODO(building): the sold-out panel comes with the placement
};

}  // namespace ww
