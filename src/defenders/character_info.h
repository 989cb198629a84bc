#pragma once
// The card of a buyable troop (a data asset). Only the field the battle
// controller reads exists so far; the rest of the card comes with the
// stationary troops.
namespace ww {

struct CharacterInfo {
    bool increasePrice = false;  // a ground troop's price rises with each purchase
};

}  // namespace ww
