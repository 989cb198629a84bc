/*
 * Looks up a key's text and writes it into a UI label or a 3D text. One template does the work for
 * both kinds, and the two exported overloads only fix the label type. The component fills its
 * label at start, then again through its language subscription.
 */
#include "profile/translated_text.h"

#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww {
namespace {

template <typename Label>
bool FillLabel(Ref<LanguageManager>& lang, Ref<Label>& label, const std::string& key) {
    // `lang` is a reference, so a manager found here stays with the caller for its next fill.
    if (!lang) lang = LanguageManager::instance;
    if (!lang || !lang->langReader || !label) return false;
    label->text = lang->langReader->getString(key);
    return true;
}

}  // namespace

bool FillTranslatedLabel(Ref<LanguageManager>& lang, Ref<Text>& label, const std::string& key) {
    return FillLabel(lang, label, key);
}

bool FillTranslatedLabel(Ref<LanguageManager>& lang, Ref<TextMesh>& label, const std::string& key) {
    return FillLabel(lang, label, key);
}

void TranslatedText::Start() {
    lang = LanguageManager::instance;
    if (!myText) myText = GetComponent<Text>();
    // Looked for only when there is no UI label, the one OnLanguageChange prefers.
    if (!myText && !myTextMesh) myTextMesh = GetComponent<TextMesh>();
    OnLanguageChange();
    languageChanged_ = Subscription<const std::string&>(
        LanguageManager::onLanguageChange, [this](const std::string&) { OnLanguageChange(); });
}

void TranslatedText::OnLanguageChange() {
    if (myText)
        FillTranslatedLabel(lang, myText, param);
    else
        FillTranslatedLabel(lang, myTextMesh, param);
}

}  // namespace ww
