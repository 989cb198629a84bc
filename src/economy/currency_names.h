#pragma once
// Currencies as the data files name them: "COINS", "DIAMONTS", "AIRSTRIKES",
// "LIFES" (as written, case included).
#include <string>

#include "economy/game_currency.h"
#include "platform/data/json_reader.h"

namespace ww {

// The currency `name` stands for; an unknown name fails `fields` with
// `unknown currency "<name>" (COINS, DIAMONTS, AIRSTRIKES or LIFES)`.
GameCurrency::CURRENCY ReadCurrencyName(jsondata::Fields& fields, const std::string& name);

}  // namespace ww
