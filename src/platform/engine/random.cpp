#include "platform/engine/random.h"

#include "platform/engine/time.h"

namespace ww {
namespace {
std::mt19937 g_rng(12345u);
}

void Random::InitState(std::uint32_t seed) {
    g_rng.seed(seed);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Draws above the largest multiple of the span are redrawn, so that every
    // value is equally likely (a plain modulo favours the low ones).
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
    const std::uint64_t draws = std::uint64_t(std::mt19937::max()) + 1;  // 2^32
    const std::uint64_t limit = draws - draws % span;
    std::uint64_t bits;
    do {
        bits = g_rng();
    } while (bits >= limit);
    return int(std::int64_t(lo) + std::int64_t(bits % span));
}

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // 0 and 2^32 - 1 map to the two ends, so both can be drawn.
    double u = double(g_rng()) / double(std::mt19937::max());
    return float(lo + (double(hi) - lo) * u);
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

std::mt19937& Random::generator() {
    return g_rng;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
    realtimeSinceStartup = timeSinceLevelLoad = fixedTime = 0;
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    frameCount = 0;
    targetFrameRate = -1;
    screenNeverSleeps = false;
}

}  // namespace ww
