#pragma once
// One entry of the upgrade shop: name, description, icon, current bonus and
// the next step's price; its buy button calls BuyUpgrade. The entry names its
// upgrade by kind, resolved from the run's controller when it wakes (scene
// builders run before the controller of a first scene is awake).
#include "economy/upgrades/upgrade_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Image;
class PriceDisplay;
class Text;

class UpgradeUI : public Component {
public:
    // An entry enabled again from this long after the scene loaded refreshes
    // its texts (the language may have changed in between).
    static constexpr float kRefreshOnEnableAfter = 1.0f;

    UpgradeController::Kind upgradeKind = UpgradeController::Kind::Damage;
    IncrementalUpgrade* upgradeReference = nullptr;  // the controller's upgrade
    Ref<Text> nameTxt;
    Ref<Text> descriptionTxt;  // may be absent
    Ref<Text> upgradeTotalValue;
    Ref<Image> spriteRef;
    Ref<PriceDisplay> priceDisplay;

    void UpdateUI();
    void UpdatePrice();
    void BuyUpgrade();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    Routine StartRoutine();
};

}  // namespace ww
