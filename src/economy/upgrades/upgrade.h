#pragma once
// A permanent upgrade bought in the menu's shop: a data asset (one per
// upgrade) with its text keys, icon, the price of its next step and the name of
// the analytics event sent on each purchase. The kinds of upgrade derive from
// it; the base itself sells nothing.
//
// Saved value: one store key per upgrade, saveKey() = nameRef + "save".
#include <string>
#include <vector>

#include "economy/price.h"
#include "platform/services/analytics.h"

namespace ww {

class Upgrade {
public:
    virtual ~Upgrade() = default;

    std::string nameRef;         // text key of the name; also the stem of the store key
    std::string descriptionRef;  // text key of the description
    std::string attribueSprite;  // icon (sprite name)
    bool isLoaded = false;       // the saved state has been read in this run
    Price price;                 // price of the next step
    std::string analitcsEventName;

    std::string saveKey() const { return nameRef + "save"; }

    // Points added by the latest step.
    virtual float GetCurrentUpgradeValue() const { return 0; }
    virtual bool CanBuy() { return false; }
    // The bonus as shown in the shop.
    virtual std::string GetValueString() { return "error"; }
    virtual void BuyUpgrade() {}
    virtual void Save() {}
    virtual void Load() {}
    virtual void ResetUpgrade() {}

    // Sends `analitcsEventName` with the given name-value pairs.
    void SendAnalitcs(std::vector<AnalyticsParameter> eventData) const;
};

}  // namespace ww
