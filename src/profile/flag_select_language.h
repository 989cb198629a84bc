#pragma once
// A flag button that switches the game to its language (see
// LanguageManager::SelectLanguage).
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

class FlagSelectLanguage : public Component {
public:
    Ref<LanguageManager> lang;
    std::string language;  // "English" or "Portuguese"

    void Start() override;
    void OnDestroy() override;

private:
    Ref<Button> button_;
    EventToken clickToken_ = 0;
};

}  // namespace ww
