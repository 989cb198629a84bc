/*
 * Keeps the damage, radius and time upgrades in one object that survives scene changes. Awake()
 * claims the instance and fills the upgrades from the data file, Start() reads their saved steps,
 * and each loaded scene recomputes the multipliers. The static getters hand those multipliers out,
 * or 1 when there is no controller.
 */
#include "economy/upgrades/upgrade_controller.h"

#include "economy/upgrades/upgrades_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace ww {

IncrementalUpgrade& UpgradeController::Get(Kind kind) {
    switch (kind) {
        case Kind::Damage:
            return damageUpgrade;
        case Kind::Radious:
            return radiousUpgrade;
        case Kind::Time:
            break;
    }
    return timeUpgrade;
}

bool UpgradeController::CanBuyAny() {
    return damageUpgrade.CanAfford(false) || radiousUpgrade.CanAfford(false) ||
           timeUpgrade.CanAfford(false);
}

void UpgradeController::ResetUpgrades() {
    radiousUpgrade.ResetUpgrade();
    damageUpgrade.ResetUpgrade();
    timeUpgrade.ResetUpgrade();
}

// A purchase does not move this value; it changes when the total value is next computed.
float UpgradeController::DamageMultiplier() {
    return instance ? instance->damageUpgrade.upgradeTotalValue : 1.0f;
}
float UpgradeController::RadiousMultiplier() {
    return instance ? instance->radiousUpgrade.upgradeTotalValue : 1.0f;
}
float UpgradeController::TimeMultiplier() {
    return instance ? instance->timeUpgrade.upgradeTotalValue : 1.0f;
}

void UpgradeController::ReadData() {
    jsondata::Result<UpgradesData> data = LoadUpgradesData(UpgradesDataPath());
    if (!data) {
        Log::Error("Upgrades not on sale: " + data.error);
        // A limit of 0 makes CanBuyIncremental() refuse even the first step, since 0 < 0 is false.
        for (IncrementalUpgrade* upgrade : {&damageUpgrade, &radiousUpgrade, &timeUpgrade})
            upgrade->maxTimesBrought = 0;
        return;
    }
    damageUpgrade = std::move(data.value->damage);
    radiousUpgrade = std::move(data.value->radious);
    timeUpgrade = std::move(data.value->time);
}

// This also works before Start(): an upgrade not yet loaded reads its saved steps while its total
// is summed.
void UpgradeController::LoadTotalValues() {
    damageUpgrade.LoadTotalValue();
    radiousUpgrade.LoadTotalValue();
    timeUpgrade.LoadTotalValue();
}

void UpgradeController::Awake() {
    // A second controller leaves before it reads data or subscribes, so the first keeps its loaded
    // steps.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    ReadData();
    // ReadData() may have replaced the upgrades whole, so the flag is cleared to have the saved
    // steps read into the new objects.
    for (IncrementalUpgrade* upgrade : {&damageUpgrade, &radiousUpgrade, &timeUpgrade})
        upgrade->isLoaded = false;
    sceneLoaded_ = Subscription<const std::string&>(
        Engine::current().scenes().sceneLoaded, [this](const std::string&) { LoadTotalValues(); });
}

void UpgradeController::Start() {
    if (!IsLive()) return;
    damageUpgrade.Load();
    radiousUpgrade.Load();
    timeUpgrade.Load();
}

void UpgradeController::OnDestroy() {
    // The handler captures this, so the subscription must not outlive the object.
    sceneLoaded_.Reset();
    if (IsLive()) instance = nullptr;
}

}  // namespace ww
