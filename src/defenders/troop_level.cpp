/*
 * Scales a level's base numbers by the current upgrade multipliers on each call, storing nothing
 * back, and pushes a level's look and a reset timer onto a troop.
 */
#include "defenders/troop_level.h"

#include "defenders/stationary_troop.h"
#include "economy/upgrades/upgrade_controller.h"

namespace ww {

float TroopLevel::GetDamage() const {
    return dammage * UpgradeController::DamageMultiplier();
}

float TroopLevel::GetDamageRadious() const {
    return damageRadious * UpgradeController::RadiousMultiplier();
}

float TroopLevel::GetTimerSpeed() const {
    return newTimerSpeed * UpgradeController::TimeMultiplier();
}

void TroopLevel::RunUpgrade(StationaryTroop& troop) const {
    for (const Ref<GameObject>& part : toActive)
        if (part) part->SetActive(true);
    // Runs after the showing loop, so a part held in both lists ends up hidden.
    for (const Ref<GameObject>& part : toDesactive)
        if (part) part->SetActive(false);
    // A new level is ready to shoot at once.
    troop.timeCounter = 0;
    troop.SetTimerSize(0, 0);
    troop.showTail = showArrowTail;
}

}  // namespace ww
