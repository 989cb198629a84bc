#include "profile/message.h"

namespace ww {

void Message::Awake() {
    lang = LanguageManager::instance;
}

void Message::ChangeMessage(const std::string& text) {
    if (_text) _text->text = text;
}

void Message::ChangeMultiLanguageMessage(std::string_view key) {
    Show();
    if (!lang) lang = LanguageManager::instance;
    // Without the manager taken at creation, the class-wide look-up answers
    // (and says "Erro" when there is no table at all).
    ChangeMessage(lang && lang->langReader ? lang->langReader->getString(key)
                                           : LanguageManager::GetText(key));
}

void Message::CloseButton() {
    Hide();
}

bool Message::OnEnterKey() {
    if (!isVisible()) return false;
    CloseButton();
    return true;
}

}  // namespace ww
