#pragma once
// The look of the game's interface: a warm, hand-made palette (wooden frames
// around parchment, gold and red for what matters), rounded shapes with a
// soft shadow under them, and text with a dark outline so it reads over the
// battlefield as well as over panels. Widget painters compose these shapes;
// sizes are given in screen pixels together with the UI scale (reference
// pixels to screen pixels) where a stroke or a corner follows the scale.
#include "platform/engine/math.h"
#include "platform/ui/layout.h"

struct ImDrawList;
struct ImFont;

namespace ww::theme {

// ---- the palette
inline constexpr Color kWoodDark{0.27f, 0.16f, 0.08f, 1};
inline constexpr Color kWood{0.50f, 0.31f, 0.16f, 1};
inline constexpr Color kWoodLight{0.64f, 0.43f, 0.24f, 1};
inline constexpr Color kParchment{0.96f, 0.89f, 0.72f, 1};
inline constexpr Color kParchmentShade{0.88f, 0.77f, 0.56f, 1};
inline constexpr Color kInk{0.24f, 0.14f, 0.07f, 1};  // text on parchment
inline constexpr Color kOutline{0.13f, 0.07f, 0.03f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
inline constexpr Color kGoldDark{0.72f, 0.48f, 0.08f, 1};
inline constexpr Color kPrimary{0.98f, 0.62f, 0.16f, 1};  // buttons: orange gold
inline constexpr Color kPrimaryDark{0.80f, 0.38f, 0.07f, 1};
inline constexpr Color kDisabled{0.58f, 0.56f, 0.53f, 1};
inline constexpr Color kDisabledDark{0.40f, 0.39f, 0.37f, 1};
inline constexpr Color kDisabledText{0.84f, 0.83f, 0.81f, 1};
inline constexpr Color kBarTrack{0.16f, 0.10f, 0.05f, 0.85f};
inline constexpr Color kBarFill{0.96f, 0.74f, 0.18f, 1};

// How a button looks now. Pressed wins over hovered; disabled over both.
enum class ButtonState { Normal, Hovered, Pressed, Disabled };
// Primary buttons are bright; cards are wooden tiles the player picks.
enum class ButtonStyle { Primary, Card };

unsigned Rgba(const Color& c, float alpha = 1);
Color Mix(const Color& a, const Color& b, float t);
Color Lighter(const Color& c, float amount);

// Corner radius for a box of `rect` at UI scale `scale`.
float Rounding(const ScreenRect& rect, float scale);

// A soft shadow below a rounded box: a few widening, fading layers.
void Shadow(ImDrawList* list, const ScreenRect& rect, float rounding, float scale, float alpha);
// A wooden frame around parchment, over a shadow: the game's panels and pop-ups.
void Panel(ImDrawList* list, const ScreenRect& rect, float scale, float alpha);
// A button's face in its state, its colours multiplied by `tint` (the game
// greys or reddens a button through its picture's colour). Returns how far its
// content moves down when pressed (screen pixels), so labels sink with the face.
float Button(ImDrawList* list, const ScreenRect& rect, ButtonStyle style, ButtonState state,
             const Color& tint, float scale, float alpha);
// A progress bar: a dark track along the whole rectangle and `fill` (0..1)
// of it in gold from the left.
void Bar(ImDrawList* list, const ScreenRect& rect, float fill, float scale, float alpha);
// A warm glow ring around `rect` (a selected card, a highlighted upgrade).
void Glow(ImDrawList* list, const ScreenRect& rect, const Color& color, float scale, float alpha);

// Text with a dark outline (light text) or none (dark text on parchment).
void OutlinedText(ImDrawList* list, ImFont* font, float size, Vec2 at, const Color& color,
                  float alpha, const char* text, float wrapWidth);

}  // namespace ww::theme
