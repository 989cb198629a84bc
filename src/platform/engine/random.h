#pragma once
// Seeded randomness for all gameplay: the same seed and inputs play the same.
#include <cstdint>
#include <random>

namespace ww {

class Random {
public:
    static void InitState(std::uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);  // hi excluded; returns lo when hi <= lo
    static float Range(float minInclusive, float maxInclusive);  // both ends included
    static float value();                                        // in [0, 1]
    static std::mt19937& generator();
};

}  // namespace ww
