#pragma once
// The text table of one language, read from a text resource:
//
//   <Texts>
//     <English>
//       <text name="yes">Yes</text>
//       ...
//     </English>
//   </Texts>
//
// The document element may have any name; of its children only the one named
// after the language is read. Each element inside it is one text: attribute
// "name" is the key, the inner text the value. The two characters '\' 'n' in a
// value become a line break. Bytes that are not valid UTF-8 never reach a
// label: each bad sequence shows as U+FFFD, and the file and line are logged.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "profile/language_resources.h"

namespace ww {

class LanguageReader {
public:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    // Parses `resource` and fills the table from the block of `language`. A
    // malformed document is reported with its file name; a document without
    // that block is reported with the language. Either way the table stays empty.
    LanguageReader(const TextResource& resource, std::string_view language);

    // A table with no texts that answers every key with the key itself: what
    // the game shows when no text resource can be read at all.
    static LanguageReader KeysOnly();

    // The key's text; "" with an error naming the key when it is not in the table.
    std::string getString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // True when the document parsed and held the language's block.
    bool isLoaded() const { return loaded_; }
    bool answersWithKeys() const { return keysOnly_; }
    const std::string& language() const { return language_; }
    std::vector<std::string> Keys() const;  // sorted

    Table XML_Strings;

private:
    LanguageReader() = default;
    void Fill(const TextResource& resource);

    std::string language_;
    bool loaded_ = false;
    bool keysOnly_ = false;
};

// Every "\n" (backslash, n) in `value` replaced by a line break.
std::string ExpandLineBreaks(std::string_view value);

// `text` with each ill-formed UTF-8 sequence replaced by U+FFFD, one for each
// maximal subpart, as the Unicode standard recommends and browsers do: a byte
// that cannot start a character, or a started character cut short, is one
// U+FFFD and decoding resumes at the byte that broke it. Overlong forms,
// surrogates and code points above U+10FFFF are ill-formed. `firstBad`, when
// given, receives the offset in `text` of the first bad byte (npos if none).
std::string ReplaceInvalidUtf8(std::string_view text, std::size_t* firstBad = nullptr);

}  // namespace ww
