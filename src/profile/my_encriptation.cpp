/*
 * Packs bytes three at a time into a 24-bit group written as four 6-bit characters, and reads such
 * text back through a reverse table built at compile time. Encript's output length is a multiple
 * of four, which TryDecript checks before it decodes. Decript wraps TryDecript and turns a failure
 * into an empty text.
 */
#include "profile/my_encriptation.h"

#include <array>
#include <cstdint>

namespace ww {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return table;
}
constexpr std::array<int, 256> kDecode = MakeDecodeTable();

int SextetOf(char c) {
    // char may be signed; without the cast a byte of 0x80 or more could index below the table.
    return kDecode[static_cast<unsigned char>(c)];
}

}  // namespace

std::string MyEncriptation::Encript(std::string_view text) {
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return std::uint32_t(static_cast<unsigned char>(text[at])); };
    for (; i + 3 <= text.size(); i += 3) {
        std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
    }
    std::size_t rest = text.size() - i;
    // One byte left gives two characters and "==", two give three and "=". "M" (0x4D) makes group
    // 0x4D0000, sextets 19 and 16, hence "TQ==".
    if (rest > 0) {
        std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> MyEncriptation::TryDecript(std::string_view value) {
    if (value.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(value.size() / 4 * 3);
    for (std::size_t i = 0; i < value.size(); i += 4) {
        bool last = i + 4 == value.size();
        int padding = 0;
        if (last && value[i + 3] == '=') padding = value[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            // Padding places count as zero bits, so "TQ==" rebuilds 0x4D0000; with padding 2 only
            // its top byte, "M", is written.
            int sextet = k >= 4 - padding ? 0 : SextetOf(value[i + k]);
            if (sextet == kNotInAlphabet) return std::nullopt;  // also a "=" in the middle
            group = group << 6 | std::uint32_t(sextet);
        }
        out += char((group >> 16) & 0xFF);
        if (padding < 2) out += char((group >> 8) & 0xFF);
        if (padding < 1) out += char(group & 0xFF);
    }
    return out;
}

std::string MyEncriptation::Decript(std::string_view value) {
    return TryDecript(value).value_or(std::string());
}

}  // namespace ww
