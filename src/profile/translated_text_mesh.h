#pragma once
// The self-translating form of a rich text placed in the 3D scene (signs,
// floating captions): the same behaviour as TranslatedText on the scene text
// of its object.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {

class TranslatedTextMesh : public Component {
public:
    Ref<LanguageManager> lang;
    Ref<Text> myText;  // the rich text on the same object, found at start when not set
    std::string param;

    void Start() override;
    void OnLanguageChange();

private:
    Subscription<const std::string&> languageChanged_;
};

}  // namespace ww
