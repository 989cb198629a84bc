/*
 * Turns a currency name into its enum value through a table built once, on the first call.
 */
#include "economy/currency_names.h"

#include <map>

namespace ww {

GameCurrency::CURRENCY ReadCurrencyName(jsondata::Fields& fields, const std::string& name) {
    static const std::map<std::string, GameCurrency::CURRENCY> kinds = {
        {"COINS", GameCurrency::COINS},
        {"DIAMONTS", GameCurrency::DIAMONTS},
        {"AIRSTRIKES", GameCurrency::AIRSTRIKES},
        {"LIFES", GameCurrency::LIFES}};
    auto it = kinds.find(name);
    // Fail must not return here: the line below dereferences the iterator, which is end() for an
    // unknown name.
    if (it == kinds.end())
        fields.Fail("unknown currency " + jsondata::Quoted(name) +
                    " (COINS, DIAMONTS, AIRSTRIKES or LIFES)");
    return it->second;
}

}  // namespace ww
