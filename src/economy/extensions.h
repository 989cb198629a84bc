#pragma once
// Small shared helpers of the economy.
#include <string>

namespace ww {

struct Extensions {
    // Diamond amounts of store products: "999", "1,000"-style grouping below
    // 1000 (only negative numbers get a separator there), then "1.5 k" and
    // "2.5 M" with at most one decimal. Independent of the machine's locale.
    static std::string GetNumberText(int num);
};

}  // namespace ww
