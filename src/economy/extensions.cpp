/*
 * Shortens a number by the first threshold it falls under.
 */
#include "economy/extensions.h"

#include "economy/number_format.h"

namespace ww {

std::string Extensions::GetNumberText(int num) {
    // Every negative number stops here, so -1500000 gets no unit.
    if (num < 1000) return NumberFormat::GroupedDecimal(num);
    if (num < 1000000) return NumberFormat::QuotientAtMostOneDecimal(num, 1000) + " k";
    return NumberFormat::QuotientAtMostOneDecimal(num, 1000000) + " M";
}

}  // namespace ww
