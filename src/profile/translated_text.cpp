#include "profile/translated_text.h"

#include "platform/engine/game_object.h"

namespace ww {

bool FillTranslatedLabel(Ref<LanguageManager>& lang, Ref<Text>& label, const std::string& key) {
    if (!lang) lang = LanguageManager::instance;
    if (!lang || !lang->langReader || !label) return false;
    label->text = lang->langReader->getString(key);
    return true;
}

void TranslatedText::Start() {
    lang = LanguageManager::instance;
    if (!myText) myText = GetComponent<Text>();
    FillTranslatedLabel(lang, myText, param);
    languageChanged_ = Subscription<const std::string&>(
        LanguageManager::onLanguageChange, [this](const std::string&) { OnLanguageChange(); });
}

void TranslatedText::OnLanguageChange() {
    FillTranslatedLabel(lang, myText, param);
}

}  // namespace ww
