/*
 * Keeps a drop-down's options in the current language: the keys are looked up again and the whole
 * option list replaced, once at start and again on every language change.
 */
#include "profile/translated_dropdown_option.h"

#include "platform/engine/game_object.h"

namespace ww {

void TranslatedDropdownOption::Start() {
    lang = LanguageManager::instance;
    if (!thisDrop) thisDrop = GetComponent<Dropdown>();
    OnLanguageChange();
    languageChanged_ = Subscription<const std::string&>(
        LanguageManager::onLanguageChange, [this](const std::string&) { OnLanguageChange(); });
}

void TranslatedDropdownOption::OnLanguageChange() {
    if (!lang) lang = LanguageManager::instance;
    // Without a table the old options stay, as the return comes before anything is cleared.
    if (!lang || !lang->langReader) return;
    TranslatedKeys.clear();
    for (const std::string& key : OptionsKeys)
        TranslatedKeys.push_back(lang->langReader->getString(key));
    if (!thisDrop) return;
    // Re-translating must not change what the player had chosen.
    const int chosen = thisDrop->value();
    thisDrop->ClearOptions();
    thisDrop->AddOptions(TranslatedKeys);
    // Set without notifying, so listeners do not take a re-translation for a choice by the player.
    thisDrop->SetValueWithoutNotify(chosen);
}

}  // namespace ww
