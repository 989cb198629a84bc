#include "economy/price.h"

#include "economy/number_format.h"

namespace ww {
namespace {

// `cost` in units of `unit` with its suffix: no decimals when the division is
// exact, two otherwise.
std::string InUnits(int cost, int unit, const char* suffix) {
    int decimals = cost % unit == 0 ? 0 : 2;
    return NumberFormat::Quotient(cost, unit, decimals) + suffix;
}

}  // namespace

std::string Price::GetStringShort() const {
    if (cost < 1000) return NumberFormat::Decimal(cost);
    if (cost < 1000000) return InUnits(cost, 1000, " K");
    if (cost < 1000000000) return InUnits(cost, 1000000, " M");
    return InUnits(cost, 1000000000, " B");
}

std::string Price::GetCurrencyImage() const {
    return GameCurrency::instance ? GameCurrency::instance->GetCurrencySprite(currency) : "";
}

}  // namespace ww
