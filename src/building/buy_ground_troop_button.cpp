#include "building/buy_ground_troop_button.h"

#include "defenders/character_info.h"

namespace ww {

Price BuyGroundTroopButton::GetPrice() const {
    if (!character) return currentPrice;
    if (character->increasePrice && timesBrought != 0) return currentPrice;
    return character->price;
}

void BuyGroundTroopButton::UpdateProductPrice() {
    if (!character || !character->increasePrice || timesBrought <= 0) return;
    // Multiplied as a float and truncated once, so 100 x 1.5 x 1.5 x 1.5 is 337.
    float cost = float(character->price.cost);
    for (int i = 0; i < timesBrought; ++i) cost *= character->incresePriceAmount;
    currentPrice = Price(character->price.currency, int(cost));
}

}  // namespace ww
