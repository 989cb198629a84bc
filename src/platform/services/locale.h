#pragma once
// The device's language, as the game names its languages: "English" or
// "Portuguese".
#include <string>
#include <string_view>

#include "platform/services/services.h"

namespace ww {

inline constexpr std::string_view kLanguageEnglish = "English";
inline constexpr std::string_view kLanguagePortuguese = "Portuguese";

class Locale {
public:
    using ServiceKind = Locale;
    virtual ~Locale() = default;
    virtual std::string systemLanguage() const = 0;
};

// "Portuguese" for a POSIX locale name of the pt language ("pt", "pt_BR.UTF-8",
// "pt_PT@euro"), "English" for anything else, "C" and the empty name included.
std::string LanguageOfLocaleName(std::string_view localeName);

// Reads the locale from the environment the way the C library chooses the
// messages locale: LC_ALL, then LC_MESSAGES, then LANG; empty ones are skipped.
class EnvironmentLocale final : public Locale {
public:
    std::string systemLanguage() const override;
};

// A locale fixed by a test (or by a command-line override).
class FixedLocale final : public Locale {
public:
    explicit FixedLocale(std::string language) : language_(std::move(language)) {}
    std::string systemLanguage() const override { return language_; }

private:
    std::string language_;
};

}  // namespace ww
