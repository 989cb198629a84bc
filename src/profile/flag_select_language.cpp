#include "profile/flag_select_language.h"

#include "platform/engine/game_object.h"

namespace ww {

void FlagSelectLanguage::Start() {
    lang = LanguageManager::instance;
    button_ = GetComponent<Button>();
    if (!button_) return;
    clickToken_ = button_->onClick.AddListener([this] {
        if (lang) lang->SelectLanguage(language);
    });
}

void FlagSelectLanguage::OnDestroy() {
    // The button may outlive this component: it must not call into it afterwards.
    if (button_) button_->onClick.RemoveListener(clickToken_);
}

}  // namespace ww
