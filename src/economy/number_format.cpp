/*
 * Builds number texts from integers and keeps int arithmetic inside the int range. Quotients and
 * grouped texts are made from unsigned magnitudes, with the sign put in front at the end, so the
 * most negative 64-bit value needs no special case. The int helpers compute in 64 bits and narrow
 * last.
 */
#include "economy/number_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ww::NumberFormat {
namespace {

// Digits of |value| (INT64_MIN included).
std::string Magnitude(std::int64_t value) {
    // Negating in unsigned arithmetic is defined for INT64_MIN too, whose magnitude 2^63 does not
    // fit in int64_t.
    std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : value;
    return std::to_string(magnitude);
}

int Saturate(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(value);
}

}  // namespace

std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

std::string Quotient(std::int64_t numerator, std::int64_t denominator, int decimals) {
    if (denominator == 0) return "0";
    decimals = std::clamp(decimals, 0, 9);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    bool negative = (numerator < 0) != (denominator < 0);
    auto magnitude = [](std::int64_t v) {
        return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    };
    // 128 bits: a 64-bit numerator times 10^9 cannot overflow.
    unsigned __int128 scaled = (unsigned __int128)magnitude(numerator) * scale;
    std::uint64_t divisor = magnitude(denominator);
    unsigned __int128 units = scaled / divisor;
    // For 1125 / 1000 with 2 decimals, scaled is 112500, units 112 and the remainder 500, which
    // doubled reaches 1000, so units becomes 113.
    if ((scaled % divisor) * 2 >= divisor) ++units;  // half away from zero
    std::string text = std::to_string(std::uint64_t(units / scale));
    if (decimals > 0) {
        std::string fraction = std::to_string(std::uint64_t(units % scale));
        // Zeros in front of the fraction are lost in the number and put back here: 101 units at
        // scale 100 leave 1, written "01", for "1.01".
        text += "." + std::string(decimals - fraction.size(), '0') + fraction;
    }
    // A value rounded to zero drops its sign: -1 / 1000 with 2 decimals is "0.00".
    return negative && units != 0 ? "-" + text : text;
}

std::string QuotientAtMostOneDecimal(std::int64_t numerator, std::int64_t denominator) {
    std::string text = Quotient(numerator, denominator, 1);
    // The size test covers the "0" of a zero denominator, where size() - 2 would wrap.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.erase(text.size() - 2);
    return text;
}

std::string GroupedDecimal(std::int64_t value) {
    std::string digits = Magnitude(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: 1234567 gets its commas before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string BalancePattern(std::int64_t value) {
    std::string digits = Magnitude(value);
    auto take = [&](std::size_t count) {
        std::size_t n = std::min(count, digits.size());
        std::string part = digits.substr(digits.size() - n);
        digits.erase(digits.size() - n);
        return part;
    };
    // take() cuts from the end, so the last group must be taken first; 1234 gives "234", then "1",
    // and leaves nothing.
    std::string last = take(3);
    std::string middle = take(3);
    // The first group takes every remaining digit, so long numbers grow to the left.
    std::string out = digits + " " + middle + " " + last;
    return value < 0 ? "-" + out : out;
}

int TruncateToInt(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(value);
}

int SaturatedAdd(int a, int b) {
    return Saturate(std::int64_t(a) + b);
}
int SaturatedSubtract(int a, int b) {
    return Saturate(std::int64_t(a) - b);
}
int SaturatedMultiply(int a, int b) {
    return Saturate(std::int64_t(a) * b);
}

}  // namespace ww::NumberFormat
