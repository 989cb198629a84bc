#pragma once
// The card of a troop the player can buy: its texts, pictures, the template it
// is made from and, for ground troops, how it is priced and placed. One per
// kind of troop, read from data/troops/troops.json (troop_catalog.h) and
// shared by the build locations, the choice menu and the ground-troop
// buttons, which keep pointers to it for the whole battle.
#include <string>

#include "economy/price.h"
#include "platform/engine/engine.h"

namespace ww {

struct CharacterInfo {
    std::string id;              // the kind, as the data names it ("archer", "scarecrow")
    std::string nameRef;         // text key of the troop's name
    std::string descriptionRef;  // text key of its description
    // Stands on a tower: the preview goes to the location's tower spot and the
    // tower mesh shows; otherwise the ground spot, tower hidden.
    bool needBase = true;
    std::string sprite;              // card picture, by name
    std::string iconSprite;          // small icon, by name
    Price price;                     // a ground troop's price before any increase
    bool increasePrice = false;      // a ground troop's price rises with each purchase
    float incresePriceAmount = 1;    // the factor of each rise
    bool hasLimit = false;           // only limitCounter of them per battle
    int limitCounter = 3;            // the per-battle limit when hasLimit (at least 3)
    float yRotation = 90;            // degrees about up of a placed ground troop
    Prefab baseCharacter;            // the troop itself
    float minDistanceFromEnemy = 1;  // radius that must be free of enemies to place it

    std::string GetName() const;         // localised nameRef
    std::string GetDescription() const;  // localised descriptionRef
};

}  // namespace ww
