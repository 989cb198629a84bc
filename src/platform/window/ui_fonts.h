#pragma once
// The fonts the window draws with, baked for the window's size. Text is drawn
// at many sizes (reference sizes times the UI scale); a font scaled far from
// the size it was baked at is blurry when enlarged and loses strokes when
// shrunk, so the atlas holds the widget face at a ladder of pixel sizes picked
// for the window's smaller side, and is baked again when that side changes.
//
// Atlas layout: Fonts[0] is the interface font (ImGui's own controls: the
// open list of a drop-down, the text being edited); Fonts[1..] are the widget
// face from small to large. Without the TTF files (fonts-dejavu-core) the
// atlas holds ImGui's built-in font alone, which every lookup then returns.
#include "platform/engine/math.h"

struct ImFont;
struct ImFontAtlas;

namespace ww {

// The scale the fonts are baked for: the window's smaller side over the 1080
// reference pixels, in steps of 1/16 (a window dragged by a few pixels does
// not bake the atlas again). Never below 1/4.
float UiFontScale(Vec2 windowSize);

// Clears `atlas` and adds the fonts for `scale`. Returns false (having added
// ImGui's built-in font) when the font files are missing.
bool BuildUiFonts(ImFontAtlas& atlas, float scale);

// The widget font to draw `pixels`-high text with: the smallest baked size at
// least that large, else the largest. Needs a current ImGui context.
ImFont* UiFontFor(float pixels);
// The interface font (ImGui's default font).
ImFont* UiInterfaceFont();

}  // namespace ww
