#pragma once
// Seeded randomness for all gameplay: the same seed and inputs play the same.
//
// The bits come from std::mt19937, whose output the C++ standard fixes; the
// mapping of those bits to ranges is our own code, not the standard
// distributions (which differ between standard libraries), so a seed gives
// the same battle under every toolchain.
#include <cstdint>
#include <random>

namespace ww {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // An int in [lo, hi): hi excluded; returns lo when hi <= lo.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [lo, hi]: both ends included (the ends are swapped when hi < lo).
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // in [0, 1]
    // The raw engine, for code that needs bits; map them with the calls above.
    static std::mt19937& generator();
};

}  // namespace ww
