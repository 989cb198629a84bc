// The saved-value encoding: every saved value the game reads back goes
// through MyEncriptation::TryDecript, whatever the disk holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "profile/my_encriptation.h"

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The "=" at the end of `value`, at most two.
std::size_t Padding(std::string_view value) {
    std::size_t padding = 0;
    while (padding < 2 && padding < value.size() && value[value.size() - 1 - padding] == '=')
        ++padding;
    return padding;
}

// The accepted form, written out on its own: groups of four alphabet
// characters, the last one padded with one or two "=".
bool WellFormed(std::string_view value) {
    if (value.size() % 4 != 0) return false;
    std::size_t padding = Padding(value);
    for (std::size_t i = 0; i + padding < value.size(); ++i)
        if (!InAlphabet(value[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ww::MyEncriptation;
    std::string_view bytes = ww::fuzz::Bytes(data, size);

    // The bytes as a stored value.
    std::optional<std::string> decoded = MyEncriptation::TryDecript(bytes);
    FUZZ_CHECK(decoded.has_value() == WellFormed(bytes));
    FUZZ_CHECK(MyEncriptation::Decript(bytes) == decoded.value_or(std::string()));
    if (decoded) {
        FUZZ_CHECK(decoded->size() == bytes.size() / 4 * 3 - Padding(bytes));
        // Written again, the value reads back as the same text.
        FUZZ_CHECK(MyEncriptation::TryDecript(MyEncriptation::Encript(*decoded)) == decoded);
    }

    // The bytes as a text to save.
    std::string encoded = MyEncriptation::Encript(bytes);
    FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
    FUZZ_CHECK(WellFormed(encoded));
    FUZZ_CHECK(MyEncriptation::TryDecript(encoded) == std::string(bytes));
    return 0;
}
