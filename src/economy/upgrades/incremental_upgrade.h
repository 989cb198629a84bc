#pragma once
// The upgrade bought step by step: step L adds the points of a designer curve
// evaluated at L (rounded to a multiple of roundToNearst), and the price of
// the next step grows with a power law of the steps bought:
//
//   q    = (initialPrice.cost x timesBrought) / 5        integer, truncated
//   a    = (q ^ UpgradePowFactor + initialPrice.cost) / 5  single precision
//   cost = 5 x a rounded to the nearest whole number, halves to even
//
// With a cost of 100 and the factor 1.73 the prices run 100, 280, 690, 1290...
// The troops multiply by upgradeTotalValue = 1 + total points / 100, which is
// recomputed by LoadTotalValue (at each scene load), not by a purchase.
//
// Saved value: saveKey() holds the Base64 form of "<timesBrought>:". A value
// that cannot be read (not Base64, not a count, negative or above
// kMostSavedSteps) is treated as nothing bought.
#include <string>

#include "economy/upgrades/keyframe_curve.h"
#include "economy/upgrades/upgrade.h"

namespace ww {

class IncrementalUpgrade : public Upgrade {
public:
    static constexpr float kNoRounding = -1;
    static constexpr int kNoLimit = -1;
    // More steps than any save can honestly hold; summing a tampered count of
    // billions would stall the game.
    static constexpr int kMostSavedSteps = 100000;

    KeyframeCurve upgradeCurve;      // points added by step L, evaluated at L
    float roundToNearst = 1;         // step values are multiples of this; -1: exact
    Price initialPrice;              // price before any step
    int maxTimesBrought = kNoLimit;  // most steps; -1: no limit
    int timesBrought = 0;            // steps bought
    float upgradeTotalValue = 1;     // the troops' multiplier

    // The curve at `level`, rounded unless roundToNearst is -1.
    float GetUpgradeValue(int level) const;
    float GetCurrentUpgradeValue() const override { return GetUpgradeValue(timesBrought); }
    // Sum of the step values 1..timesBrought; loads the upgrade first if needed.
    float GetUpgradeTotal();
    // "+15%": the total with no decimals.
    std::string GetValueString() override;

    bool CanBuyIncremental() const;
    // The step limit, then the wallet (whose paced toast shows on failure).
    bool CanBuy() override { return CanAfford(true); }
    // The same check; `showToastIfCant` false asks the wallet quietly (the shop
    // button's mark, alert conditions).
    bool CanAfford(bool showToastIfCant) const;
    void BuyUpgrade() override;

    void UpdatePrice();
    void LoadTotalValue();

    void Save() override;
    void Load() override;
    void ResetUpgrade() override;

    // The price formula above for a step count (the tuning factor is read now).
    static int PriceForStep(int initialCost, int steps, float powFactor);
};

}  // namespace ww
