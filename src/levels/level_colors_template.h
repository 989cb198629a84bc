#pragma once
// A level's colour scheme: sky gradient, clouds, sunlight, ground and path.
// It is shared data (one per level plus the war palette), referenced by the
// level records and painted by the scene's colour painter.
#include <cstdint>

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

}  // namespace ww
