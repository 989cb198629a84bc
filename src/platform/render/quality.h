#pragma once
// The graphics quality the window draws at, and what the device is capable
// of. Game code sets the level from the player's settings; the window reads
// it every frame and applies it (shadow map size, anti-aliasing, the water).
//
// Levels run from 0 (very low) to kHighestLevel (very high); a level outside
// that range is clamped. The tier is the window's estimate of the machine
// (a software renderer is the lowest tier); headless it stays Middle.
#include <cstdint>

namespace ww {

enum class GraphicsTier { Low, Middle, High };

class QualitySettings {
public:
    static constexpr int kHighestLevel = 4;
    static constexpr int kDefaultLevel = 2;

    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level) {
        level_ = level < 0 ? 0 : level > kHighestLevel ? kHighestLevel : level;
    }
    static GraphicsTier graphicsTier() { return tier_; }
    static void SetGraphicsTier(GraphicsTier tier) { tier_ = tier; }
    // Back to a fresh run's values (the engine's creation calls it).
    static void Reset() {
        level_ = kDefaultLevel;
        tier_ = GraphicsTier::Middle;
    }

private:
    static inline int level_ = kDefaultLevel;
    static inline GraphicsTier tier_ = GraphicsTier::Middle;
};

}  // namespace ww
