#pragma once
// A drop-down whose options are text keys: the options shown are the keys'
// texts in the current language, in key order.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

class TranslatedDropdownOption : public Component {
public:
    Ref<LanguageManager> lang;
    std::vector<std::string> OptionsKeys;
    std::vector<std::string> TranslatedKeys;  // rebuilt from OptionsKeys
    Ref<Dropdown> thisDrop;  // the drop-down on the same object, found at start when not set

    void Start() override;
    void OnLanguageChange();

private:
    Subscription<const std::string&> languageChanged_;
};

}  // namespace ww
