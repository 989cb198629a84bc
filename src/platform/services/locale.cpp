/*
 * Turns the process's locale environment into one of the two language names the game knows.
 */
#include "platform/services/locale.h"

#include <cstdlib>

namespace ww {

std::string LanguageOfLocaleName(std::string_view localeName) {
    // The size test comes first so that index 2 is in range; "pt_BR" matches, a longer code such
    // as "ptx" does not.
    const bool portuguese = localeName.starts_with("pt") &&
                            (localeName.size() == 2 || localeName[2] == '_' ||
                             localeName[2] == '.' || localeName[2] == '@' || localeName[2] == '-');
    return std::string(portuguese ? kLanguagePortuguese : kLanguageEnglish);
}

std::string EnvironmentLocale::systemLanguage() const {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides alone: LC_ALL=C gives English even when LANG is
        // pt_BR.
        if (value && *value) return LanguageOfLocaleName(value);
    }
    return std::string(kLanguageEnglish);
}

}  // namespace ww
