// The amount texts: short offer prices, store diamond amounts and the balance
// pattern, independent of the machine's number culture.
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <string>
#include <type_traits>

#include "economy/currency.h"
#include "economy/currency_text.h"
#include "economy/extensions.h"
#include "economy/price.h"

namespace ww {
namespace {

// Checks three ways of turning an int into text by comparing each result with an exact string.
// Each formatter has its own parameterised suite, and the three suites share one row type that
// pairs an input with the wanted text. The remaining tests run two of the formatters under a
// foreign global locale, then cover copying and equality of a price, the currency numbers and two
// compile-time facts.
struct TextCase {
    int value;
    const char* expected;
};

class GetStringShortTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GetStringShortTest, WritesTheShortAmount) {
    Price price(GameCurrency::DIAMONTS, GetParam().value);
    EXPECT_EQ(price.GetStringShort(), GetParam().expected) << GetParam().value;
}

// Exact multiples of the unit lose their decimals and others keep two, so 1000 gives 1 K but
// 1000001 gives 1.00 M. The unit is picked before rounding, which leaves 999999 in thousands as
// 1000.00 K. Halves round up by decimal value: 1005 must give 1.01 K, although 1.005 held as a
// double lies just below the half. The negative rows stay unshortened.
INSTANTIATE_TEST_SUITE_P(Amounts, GetStringShortTest,
                         ::testing::Values(TextCase{0, "0"}, TextCase{7, "7"}, TextCase{999, "999"},
                                           TextCase{-5, "-5"}, TextCase{-250000, "-250000"},
                                           TextCase{1000, "1 K"}, TextCase{1500, "1.50 K"},
                                           TextCase{2000, "2 K"}, TextCase{1234, "1.23 K"},
                                           TextCase{1125, "1.13 K"}, TextCase{1005, "1.01 K"},
                                           TextCase{999999, "1000.00 K"}, TextCase{1000000, "1 M"},
                                           TextCase{1000001, "1.00 M"}, TextCase{2500000, "2.50 M"},
                                           TextCase{999999999, "1000.00 M"},
                                           TextCase{1000000000, "1 B"}, TextCase{2000000000, "2 B"},
                                           TextCase{INT_MAX, "2.15 B"}));

class GetNumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GetNumberTextTest, WritesTheStoreAmount) {
    EXPECT_EQ(Extensions::GetNumberText(GetParam().value), GetParam().expected) << GetParam().value;
}

// One decimal at most, dropped when it rounds to zero: 1049 becomes 1.0 and prints 1 k, 1950
// becomes 2.0 and prints 2 k. Millions are the largest unit, so INT_MAX reads 2147.5 M. Large
// negative amounts are grouped with commas instead of shortened.
INSTANTIATE_TEST_SUITE_P(Amounts, GetNumberTextTest,
                         ::testing::Values(TextCase{0, "0"}, TextCase{999, "999"},
                                           TextCase{-5, "-5"}, TextCase{-1234567, "-1,234,567"},
                                           TextCase{1000, "1 k"}, TextCase{1500, "1.5 k"},
                                           TextCase{1049, "1 k"}, TextCase{1250, "1.3 k"},
                                           TextCase{1050, "1.1 k"}, TextCase{1950, "2 k"},
                                           TextCase{999999, "1000 k"}, TextCase{1000000, "1 M"},
                                           TextCase{2500000, "2.5 M"},
                                           TextCase{INT_MAX, "2147.5 M"}));

class BalancePatternTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BalancePatternTest, LaysTheDigitsIntoTheGroupedPattern) {
    EXPECT_EQ(CurrencyText::FormatBalance(GetParam().value), GetParam().expected)
        << GetParam().value;
}

// Digits fill the pattern from the right and its spaces stay even where no digit lands, so 7 keeps
// two leading spaces. Digits beyond the ninth join the leftmost group, as in 1234 567 890. The
// sign goes before the whole pattern, giving "- 1 234". The magnitude of INT_MIN, 2147483648, does
// not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Balances, BalancePatternTest,
    ::testing::Values(TextCase{0, "  0"}, TextCase{7, "  7"}, TextCase{999, "  999"},
                      TextCase{1000, " 1 000"}, TextCase{1234, " 1 234"},
                      TextCase{123456, " 123 456"}, TextCase{1234567, "1 234 567"},
                      TextCase{123456789, "123 456 789"}, TextCase{1234567890, "1234 567 890"},
                      TextCase{INT_MAX, "2147 483 647"}, TextCase{-1234, "- 1 234"},
                      TextCase{INT_MIN, "-2147 483 648"}));

// A culture that writes "1.234,5": the formats must not pick it up.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the char value 3, not the digit '3', and that value means groups of three.
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberCulture, FormatsIgnoreTheMachineLocale) {
    // The new locale owns the facet, so nothing here deletes it.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    std::string shortText = Price(GameCurrency::COINS, 1500).GetStringShort();
    std::string storeText = Extensions::GetNumberText(2500000);
    std::string grouped = Extensions::GetNumberText(-1234567);
    // The global locale is shared by the whole process, so it goes back before the checks report
    // anything.
    std::locale::global(previous);
    EXPECT_EQ(shortText, "1.50 K");
    EXPECT_EQ(storeText, "2.5 M");
    EXPECT_EQ(grouped, "-1,234,567");
}

TEST(PriceRecord, IsCopiedByValue) {
    Price original(GameCurrency::DIAMONTS, 40);
    Price copy = original.Clone();
    copy.cost = 10;
    copy.currency = GameCurrency::COINS;
    EXPECT_EQ(original, Price(GameCurrency::DIAMONTS, 40));
    EXPECT_EQ(copy, Price(GameCurrency::COINS, 10));
    EXPECT_EQ(Price(), Price(GameCurrency::COINS, 0));
}

TEST(CurrencyKinds, HaveTheirFixedNumbers) {
    EXPECT_EQ(int(GameCurrency::COINS), 0);
    EXPECT_EQ(int(GameCurrency::DIAMONTS), 1);
    EXPECT_EQ(int(GameCurrency::AIRSTRIKES), 2);
    EXPECT_EQ(int(GameCurrency::LIFES), 3);
    static_assert(std::is_base_of_v<Component, Currency>);
    static_assert(std::is_same_v<decltype(Currency::unitRealLifePrice), float>);
}

}  // namespace
}  // namespace ww
