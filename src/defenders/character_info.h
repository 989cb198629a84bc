#pragma once
// The card of a buyable troop (a data asset).
// TODO(defenders): only the pricing fields the ground-troop buttons read
// exist so far; names, pictures, templates and levels come with the troops.
#include "economy/price.h"

namespace ww {

struct CharacterInfo {
    Price price;                   // what one costs before any increase
    bool increasePrice = false;    // a ground troop's price rises with each purchase
    float incresePriceAmount = 1;  // the factor of each rise
    bool hasLimit = false;         // only so many per battle
};

}  // namespace ww
