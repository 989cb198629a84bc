#pragma once
// A label that quotes an upgrade's latest step value inside a text: every
// occurrence of replaceString in the text of languageKeyRef (the upgrade's
// description key when blank) becomes the value, written in its shortest form
// ("10", "12.5"). It fills the label on its own object.
#include <string>

#include "economy/upgrades/upgrade_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ww {

class UpgradeText : public Component {
public:
    UpgradeController::Kind upgradeKind = UpgradeController::Kind::Damage;
    Upgrade* upgrade = nullptr;  // resolved from upgradeKind when it wakes, if not set
    std::string replaceString;
    std::string languageKeyRef;

    void UpdateUI();
    // Runs UpdateUI once after `delay` seconds of game time.
    void UpdatePriceWithDelay(float delay);

    // The text with every `placeholder` replaced by `value`.
    static std::string Quote(std::string text, const std::string& placeholder, float value);

    void Awake() override;

private:
    Routine Delayed(float delay);
};

}  // namespace ww
