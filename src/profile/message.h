#pragma once
// A message box with one label, shown with a fixed or a translated text and
// closed by its button or by the Enter key.
#include <string>
#include <string_view>

#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

class Message : public UIView {
public:
    Ref<LanguageManager> lang;
    Ref<Text> _text;

    void Awake() override;

    void ChangeMessage(const std::string& text);
    // Shows the box with the text of `key`.
    void ChangeMultiLanguageMessage(std::string_view key);
    void CloseButton();
    // The input layer's Enter / keypad Enter: closes the box while it is
    // visible. Returns whether it closed it.
    bool OnEnterKey();
};

}  // namespace ww
