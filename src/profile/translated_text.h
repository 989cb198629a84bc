#pragma once
// A scene label that shows the text of its key (`param`) in the current
// language: filled when it starts and again whenever a manager loads a new
// table. It fills the UI text label on its object or, on an object without
// one (a caption placed in the world), the object's 3D text. Without a
// manager or table the label keeps what it had.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

class TextMesh;

class TranslatedText : public Component {
public:
    Ref<LanguageManager> lang;
    Ref<Text> myText;  // the label on the same object, found at start when not set
    // The 3D text on the same object, filled when there is no label; found at
    // start when neither is set.
    Ref<TextMesh> myTextMesh;
    std::string param;

    void Start() override;
    void OnLanguageChange();

private:
    Subscription<const std::string&> languageChanged_;
};

// Fills `label` with `key`'s text from `lang` (re-taken from the live manager
// when it is gone). False, leaving the label as it is, without a table.
bool FillTranslatedLabel(Ref<LanguageManager>& lang, Ref<Text>& label, const std::string& key);
bool FillTranslatedLabel(Ref<LanguageManager>& lang, Ref<TextMesh>& label, const std::string& key);

}  // namespace ww
