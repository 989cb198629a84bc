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
    return std::uniform_int_distribution<int>(lo, hi - 1)(g_rng);
}

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // Draw from the closed range: uniform_real_distribution excludes hi.
    double u = double(g_rng()) / double(std::mt19937::max());
    return float(lo + (hi - lo) * u);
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
