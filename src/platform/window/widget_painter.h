#pragma once
// How each widget of the UI model looks, painted into an ImGui draw list in
// the game's theme (ui_theme.h). Pictures are known by their sprite names: the
// game ships no bitmaps, so panels, buttons, cards and bars are drawn as
// themed shapes, the icons of ui_icons.h as drawings, and any other named
// picture as a framed tile with the first letter of its name.
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "platform/window/ui_theme.h"

struct ImDrawList;

namespace ww {

struct Paint {
    ImDrawList* list;
    ScreenRect rect;
    float fontScale;  // reference pixels to screen pixels (also strokes and corners)
    float alpha;      // of the enclosing views
    // Over a parchment panel, where text left in the default white is drawn
    // in dark ink instead.
    bool onParchment = false;
    // Inside a button that cannot be operated now: its texts are greyed.
    bool disabled = false;
};

// What a picture stands for, by its sprite name.
enum class PictureKind {
    Flat,          // no sprite: a plain colour
    Panel,         // "panel", "popup_panel", any "...panel": wood and parchment
    ButtonFace,    // "button", any "...button...": a bright button
    CardFace,      // "card": a wooden tile
    CardSelected,  // "card_selected": a gold frame
    Glow,          // "card_glow", "highlight": a warm glow around the box
    Cover,         // "sold_out": a dark cover over what is not for sale
    Bar,           // "...bar": a progress bar filled by fillAmount
    Icon,          // ui_icons.h
    Tile,          // anything else
};
PictureKind KindOf(const Image& image);

void PaintImage(const Paint& p, const Image& image);
// A button's face (its picture, or the plain button face without one) in its
// state. Returns how far the button's content sinks (pressed).
float PaintButtonFace(const Paint& p, const Image* image, theme::ButtonState state);
void PaintText(const Paint& p, const Text& text);
// Hover highlight or the dimming of a widget that has no face of its own.
void PaintSelectableState(const Paint& p, const Selectable& widget, bool hovered);
void PaintToggle(const Paint& p, const Toggle& toggle);
void PaintSlider(const Paint& p, const Slider& slider);
void PaintInputField(const Paint& p, const InputField& field);
void PaintDropdown(const Paint& p, const Dropdown& dropdown);
void PaintToast(ImDrawList* list, Vec2 screenSize, const char* text);

// The value a slider takes for a pointer at screen x over its rectangle.
float SliderValueAt(const Slider& slider, const ScreenRect& rect, float x);

}  // namespace ww
