#pragma once
// The run's three permanent upgrades and the multipliers the stationary troops
// apply: damage, damage radius and reload timer speed. One controller lives for
// the whole run (later copies remove themselves); it reads the designer data
// from data/upgrades/upgrades.json when it is created, loads the saved steps
// when it starts, and recomputes the multipliers after every scene load, so a
// purchase in the menu takes effect in the next battle.
//
// A data file that is refused is logged once; the upgrades are then not on
// sale for this run and every multiplier stays 1.
#include "economy/upgrades/incremental_upgrade.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace ww {

class UpgradeController : public Component {
public:
    enum class Kind { Damage, Radious, Time };

    static inline UpgradeController* instance = nullptr;

    IncrementalUpgrade damageUpgrade;
    IncrementalUpgrade radiousUpgrade;
    IncrementalUpgrade timeUpgrade;

    IncrementalUpgrade& Get(Kind kind);

    // Whether any step is affordable now. Asks the wallet quietly: lighting
    // the shop button is no reason to tell the player money is missing.
    bool CanBuyAny();
    // Every upgrade back to not bought (the reset of all data).
    void ResetUpgrades();

    // The multipliers, 1 when there is no controller. Damage and radius
    // multiply a troop level's values, time multiplies its reload timer speed.
    // The stationary troops' levels read them whenever they are asked for a
    // value (TroopLevel::GetDamage, GetDamageRadious, GetTimerSpeed).
    static float DamageMultiplier();
    static float RadiousMultiplier();
    static float TimeMultiplier();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool IsLive() const { return instance == this; }
    void ReadData();
    void LoadTotalValues();

    Subscription<const std::string&> sceneLoaded_;
};

}  // namespace ww
