#pragma once
// The live text table of the current language, one per scene. Code asks
// LanguageManager::GetText("nocoins"); scene labels translate themselves
// (TranslatedText and friends).
//
// At creation the manager takes the language saved under "lang" or, on a first
// start, the device language, and loads its table. SelectLanguage saves a new
// choice and reloads the main menu, whose new manager and labels then come up
// in that language.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "profile/language_reader.h"

namespace ww {

class LanguageManager : public Component {
public:
    static inline LanguageManager* instance = nullptr;
    static inline const std::string prefsKey = "lang";
    static inline const std::string kEnglish = "English";
    static inline const std::string kPortuguese = "Portuguese";
    // What GetText answers while there is no table to ask.
    static inline const std::string kNoTable = "Erro";

    // Raised each time a manager has put a new table in place (argument: the
    // language asked for); labels that have started fill themselves again.
    static inline Event<const std::string&> onLanguageChange;

    std::unique_ptr<LanguageReader> langReader;  // none until loaded
    std::string currentLanguage;

    // The text of `key` in the live manager's table. With canBeNull, an empty
    // key or one the table lacks gives "" quietly; without it a missing key
    // gives "" and logs an error. No manager or no table: "Erro".
    static std::string GetText(std::string_view key, bool canBeNull = false);

    // Replaces the table with the one of `language` ("English" or "Portuguese";
    // anything else reads the English texts but is kept as currentLanguage).
    // (Taken by value: it is often currentLanguage itself, which this clears.)
    void OpenLocalXML(std::string language);
    // Saves `language` and reloads the main menu, unless it is already in use.
    void SelectLanguage(const std::string& language);

    // The language a first start uses: Portuguese on a Portuguese device.
    static std::string DeviceLanguage();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
