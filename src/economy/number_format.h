#pragma once
// Number texts of the wallet's displays. Every function here is independent of
// the machine's locale: the decimal point is always '.', the thousands group
// separator of GroupedDecimal always ','.
#include <cstdint>
#include <string>

namespace ww::NumberFormat {

// Plain decimal integer: "-42", "1234".
std::string Decimal(std::int64_t value);
// numerator / denominator with exactly `decimals` digits after the point
// (0 to 9), rounded half away from zero from the exact quotient, so that
// 1125 / 1000 is "1.13" and 1005 / 1000 is "1.01" (binary floating point would
// make some of these ties fall either way). A zero denominator gives "0".
std::string Quotient(std::int64_t numerator, std::int64_t denominator, int decimals);
// The same with at most one decimal, a trailing ".0" dropped:
// 1500 / 1000 -> "1.5", 1049 / 1000 -> "1", 999999 / 1000 -> "1000".
std::string QuotientAtMostOneDecimal(std::int64_t numerator, std::int64_t denominator);
// Decimal integer with ',' between groups of three digits: "-1,234,567".
std::string GroupedDecimal(std::int64_t value);
// The balance pattern "### ### ##0": 0 -> "  0", 1234 -> " 1 234",
// 1234567890 -> "1234 567 890"; a negative number gets a leading '-'.
std::string BalancePattern(std::int64_t value);

// float -> int truncating toward zero, saturating at the int range; NaN gives 0.
int TruncateToInt(double value);
// int arithmetic that saturates instead of overflowing.
int SaturatedAdd(int a, int b);
int SaturatedSubtract(int a, int b);
int SaturatedMultiply(int a, int b);

}  // namespace ww::NumberFormat
