#pragma once
// How each widget of the UI model looks, painted into an ImGui draw list.
// Pictures are drawn as tinted panels: the game names its sprites but ships
// no bitmaps, so a panel in the sprite's colour stands for it.
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

struct ImDrawList;

namespace ww {

struct Paint {
    ImDrawList* list;
    ScreenRect rect;
    float fontScale;  // reference pixels to screen pixels
    float alpha;      // of the enclosing views
};

void PaintImage(const Paint& p, const Image& image);
void PaintText(const Paint& p, const Text& text);
// Hover highlight or the dimming of a widget that cannot be operated now.
void PaintSelectableState(const Paint& p, const Selectable& widget, bool hovered);
void PaintToggle(const Paint& p, const Toggle& toggle);
void PaintSlider(const Paint& p, const Slider& slider);
void PaintInputField(const Paint& p, const InputField& field);
void PaintDropdown(const Paint& p, const Dropdown& dropdown);
// A plain panel for a button that has no picture of its own.
void PaintButtonBackground(const Paint& p);
void PaintToast(ImDrawList* list, Vec2 screenSize, const char* text);

// The value a slider takes for a pointer at screen x over its rectangle.
float SliderValueAt(const Slider& slider, const ScreenRect& rect, float x);

}  // namespace ww
