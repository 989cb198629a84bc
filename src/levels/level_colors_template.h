#pragma once
// A level's colour scheme: sky gradient, clouds, sunlight, ground and path.
// It is shared data (one per level plus the war palette), referenced by the
// level records and painted by the scene's colour painter (LevelColors).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"

namespace ww {

// An 8-bit RGBA colour, as the templates are authored.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};

struct LevelColorsTemplate {
    Color32 skyTopColor;        // sky "_SkyColor"
    Color32 skyMedColor;        // sky "_EquatorColor"
    Color32 skyBotColor;        // sky "_GroundColor"
    Color32 cloudsColor;        // sky "_CloudsLightColor"
    Color32 cloudShadowsColor;  // sky "_CloudsShadowColor"
    Color32 sunLightColor;      // the sun light
    Color32 groundColor;        // "_BaseColor" of the ground meshes
    Color32 pathColor;          // "_BaseColor" of the path meshes
    bool operator==(const LevelColorsTemplate&) const = default;
};

// 0..255 to 0..1 per channel.
inline Color ToColor(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// 0..1 to the nearest byte per channel (clamped).
inline Color32 ToColor32(const Color& c) {
    auto byte = [](float v) {
        return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace ww
