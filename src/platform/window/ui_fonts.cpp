#include "platform/window/ui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ww {
namespace {

constexpr const char* kWidgetFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kInterfaceFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kReferenceSide = 1080;  // the canvases' reference height
constexpr float kScaleSteps = 16;
constexpr float kSmallestScale = 0.25f;
// Reference sizes baked (about 1.2 apart, so a text is shrunk by at most
// that much); texts above the last one are enlarged from it.
constexpr float kLadder[] = {16, 20, 24, 29, 35, 44, 54, 66, 80};
constexpr float kSmallestPixels = 10;      // below this, letters lose their strokes
constexpr float kInterfaceReference = 24;  // ImGui's controls, at reference size
// Latin-1 for the game's languages, plus the dashes, quotes, arrows, triangles,
// stars and the heart that texts may use as symbols.
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x2190, 0x2193, 0x25B2,
                               0x25C0, 0x2605, 0x2606, 0x2665, 0x2665, 0};

ImFontConfig Config(float pixels) {
    ImFontConfig config;
    // Small sizes gain from sub-pixel placement; large ones would only grow the atlas.
    config.OversampleH = pixels < 24 ? 2 : 1;
    config.OversampleV = 1;
    config.GlyphRanges = kGlyphs;
    return config;
}

}  // namespace

float UiFontScale(Vec2 windowSize) {
    float side = std::min(windowSize.x, windowSize.y);
    float scale = std::round(side / kReferenceSide * kScaleSteps) / kScaleSteps;
    return std::max(scale, kSmallestScale);
}

bool BuildUiFonts(ImFontAtlas& atlas, float scale) {
    atlas.Clear();
    if (!std::filesystem::exists(kWidgetFontPath) || !std::filesystem::exists(kInterfaceFontPath)) {
        atlas.AddFontDefault();
        atlas.Build();
        return false;
    }
    float interface = std::max(13.0f, std::round(kInterfaceReference * scale));
    ImFontConfig interfaceConfig = Config(interface);
    atlas.AddFontFromFileTTF(kInterfaceFontPath, interface, &interfaceConfig);
    float last = 0;
    for (float reference : kLadder) {
        float pixels = std::max(kSmallestPixels, std::round(reference * scale));
        if (pixels <= last) continue;
        ImFontConfig config = Config(pixels);
        atlas.AddFontFromFileTTF(kWidgetFontPath, pixels, &config);
        last = pixels;
    }
    return atlas.Build();
}

ImFont* UiFontFor(float pixels) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->Fonts.Size <= 1) return ImGui::GetFont();
    // Within 4 % a font is drawn as it is rather than shrunk from the next one.
    for (int i = 1; i < atlas->Fonts.Size; ++i)
        if (atlas->Fonts[i]->FontSize >= pixels * 0.96f) return atlas->Fonts[i];
    return atlas->Fonts.back();
}

ImFont* UiInterfaceFont() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? ImGui::GetFont() : atlas->Fonts[0];
}

}  // namespace ww
