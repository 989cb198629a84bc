/*
 * Fills the rich text of its object with its key's text at start and on every language change,
 * through the fill helper it shares with TranslatedText.
 */
#include "profile/translated_text_mesh.h"

#include "platform/engine/game_object.h"
#include "profile/translated_text.h"

namespace ww {

void TranslatedTextMesh::Start() {
    lang = LanguageManager::instance;
    if (!myText) myText = GetComponent<Text>();
    FillTranslatedLabel(lang, myText, param);
    languageChanged_ = Subscription<const std::string&>(
        LanguageManager::onLanguageChange, [this](const std::string&) { OnLanguageChange(); });
}

void TranslatedTextMesh::OnLanguageChange() {
    FillTranslatedLabel(lang, myText, param);
}

}  // namespace ww
