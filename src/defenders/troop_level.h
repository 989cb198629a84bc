#pragma once
// One level of a stationary troop's table: what buying it costs, what the
// troop then deals and how fast it reloads, and which of the troop's parts it
// shows or hides. Values come from data/troops/troops.json; the damage,
// radius and timer speed are scaled by the player's permanent upgrades, read
// when asked (the multipliers are fixed for the length of a scene).
#include <vector>

#include "economy/price.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class StationaryTroop;

struct TroopLevel {
    std::vector<Ref<GameObject>> toActive;     // shown when this level is reached
    std::vector<Ref<GameObject>> toDesactive;  // hidden when this level is reached
    float newTimerSpeed = 1;                   // reload timer speed at this level, before upgrades
    Price price;              // cost of reaching this level; also what selling pays back
    float dammage = 1;        // base damage of one hit, before upgrades
    float damageRadious = 0;  // base area radius (0: no area damage), before upgrades
    float maxDistance = 20;   // range in world units
    bool showArrowTail = false;

    float GetDamage() const;         // dammage x the damage upgrade
    float GetDamageRadious() const;  // damageRadious x the radius upgrade
    float GetTimerSpeed() const;     // newTimerSpeed x the reload upgrade

    // Applies this level to `troop`: its parts shown and hidden, the troop
    // ready to shoot at once, the reload bar cleared, the arrow tail copied.
    void RunUpgrade(StationaryTroop& troop) const;
};

}  // namespace ww
