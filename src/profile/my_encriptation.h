#pragma once
// The saved-value encoding: standard Base64 (RFC 4648 alphabet with "+" and
// "/", "=" padding, no line breaks) of the UTF-8 bytes of a text. It only keeps
// saved values from being read at a glance; it protects nothing.
#include <optional>
#include <string>
#include <string_view>

namespace ww {

class MyEncriptation {
public:
    static std::string Encript(std::string_view text);
    // The plain text of `value`, or "" when `value` is not valid Base64 (a
    // damaged save reads as an empty, hence missing, value).
    static std::string Decript(std::string_view value);
    // As Decript, but tells a damaged value apart from an encoded empty text.
    // Accepted: groups of four alphabet characters, the last one padded with
    // one or two "="; nothing else (no spaces, no line breaks).
    static std::optional<std::string> TryDecript(std::string_view value);
};

}  // namespace ww
