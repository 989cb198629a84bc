/*
 * Turns widgets into draw calls: a picture's sprite name is sorted into a PictureKind by KindOf,
 * and that kind selects a themed shape, a drawn icon or a lettered fallback tile. PaintImage
 * handles partial fills before handing over to PaintPicture, and PaintButtonFace takes either the
 * themed button or any other picture with a state layer on top. Labels, field contents and
 * captions all go through PlaceText, which fits them to their box. Nothing is remembered between
 * calls; the draw list, rectangle, scale and alpha arrive in Paint, and clip rectangles pushed
 * here are popped before returning.
 */
#include "platform/window/widget_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/window/ui_fonts.h"
#include "platform/window/ui_icons.h"
#include "settings/accessibility.h"

namespace ww {
namespace {

using theme::Rgba;
constexpr float kPi = 3.14159265f;
// A single line wider than its box is shrunk, down to this share, before it wraps.
constexpr float kSmallestFit = 0.7f;

ImVec2 V(Vec2 v) {
    return {v.x, v.y};
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Alpha is multiplied too, so a result of this already carries the image's transparency and should
// be combined with the widget's alpha alone.
Color Tinted(const Color& c, const Color& tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Text laid into `rect` by anchor: one line is placed exactly (shrunk a little
// when it is too wide), a longer text wraps to the rectangle's width and the
// block is placed instead.
void PlaceText(ImDrawList* list, const ScreenRect& rect, const std::string& text, float size,
               TextAnchor anchor, const Color& color, float alpha) {
    if (text.empty() || size <= 0.5f) return;
    ImFont* font = UiFontFor(size);
    // Keeps the width at least one letter size even in a collapsed box; ImGui reads a wrap width
    // of 0 as "do not wrap".
    float wrap = std::max(rect.width(), size);
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    if (extent.x > wrap) {
        // Shrinks just enough to fit, but no further than kSmallestFit. With a 200 wide box and
        // size 20, text 250 wide goes to 16 and fits; text 400 wide stops at 14, still measures
        // about 280 and wraps. The font is fetched again because it is chosen by size.
        size = std::max(size * kSmallestFit, size * wrap / extent.x);
        font = UiFontFor(size);
        extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    }
    // The half pixel of slack keeps a line that was just shrunk to fit from wrapping over a
    // rounding difference in the new measurement.
    bool wraps = extent.x > wrap + 0.5f;
    if (wraps) extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
    float x = rect.min.x, y = rect.min.y;
    // The whole block is placed by its measured extent, so the lines of a wrapped text share a
    // left edge even under a centred anchor. A block taller than its box gives a negative offset
    // in the middle anchors and spills out equally above and below.
    switch (anchor) {
        case TextAnchor::UpperLeft:
            break;
        case TextAnchor::UpperCenter:
            x += (rect.width() - extent.x) / 2;
            break;
        case TextAnchor::MiddleLeft:
            y += (rect.height() - extent.y) / 2;
            break;
        case TextAnchor::MiddleCenter:
            x += (rect.width() - extent.x) / 2;
            y += (rect.height() - extent.y) / 2;
            break;
        case TextAnchor::LowerCenter:
            x += (rect.width() - extent.x) / 2;
            y = rect.max.y - extent.y;
            break;
    }
    // Whole pixels keep the baked glyphs sharp.
    theme::OutlinedText(list, font, size, {std::round(x), std::round(y)}, color, alpha,
                        text.c_str(), wraps ? wrap : 0.0f);
}

// A picture with no drawing of its own: a framed tile in a warm colour picked
// from its name (the same name, the same colour), with the name's first letter.
void PaintTile(const Paint& p, const Image& image) {
    static constexpr Color kShades[] = {{0.42f, 0.55f, 0.3f, 1},  {0.62f, 0.36f, 0.22f, 1},
                                        {0.45f, 0.36f, 0.58f, 1}, {0.6f, 0.5f, 0.26f, 1},
                                        {0.3f, 0.48f, 0.55f, 1},  {0.55f, 0.3f, 0.32f, 1}};
    std::uint32_t hash = 2166136261u;  // FNV-1a: stable from run to run
    for (unsigned char ch : image.sprite) hash = (hash ^ ch) * 16777619u;
    Color fill = Tinted(kShades[hash % std::size(kShades)], image.color);
    float r = theme::Rounding(p.rect, p.fontScale), line = std::max(1.0f, 3 * p.fontScale);
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba(theme::kWoodDark, p.alpha), r);
    ScreenRect in{p.rect.min + Vec2{line, line}, p.rect.max - Vec2{line, line}};
    p.list->AddRectFilled(V(in.min), V(in.max), Rgba(fill, p.alpha), std::max(0.f, r - line));
    p.list->AddRectFilled(V(in.min), V(Vec2{in.max.x, in.center().y}),
                          Rgba({1, 1, 1, 0.12f}, p.alpha), std::max(0.f, r - line),
                          ImDrawFlags_RoundCornersTop);
    // Only the part after the last slash supplies the letter, so "shop/hero" shows H, while the
    // hash above covers the full path. A name ending in a slash leaves the tile blank.
    std::size_t slash = image.sprite.find_last_of('/');
    std::string name = image.sprite.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty()) return;
    // The cast matters: std::toupper is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    std::string letter(1, char(std::toupper(static_cast<unsigned char>(name[0]))));
    PlaceText(p.list, p.rect, letter, std::min(p.rect.width(), p.rect.height()) * 0.6f,
              TextAnchor::MiddleCenter, Color::white(), p.alpha * image.color.a);
}

void PaintRadialFill(const Paint& p, const Image& image, const Color& color) {
    // Clockwise from the top, as a cooldown clock fills.
    Vec2 c = p.rect.center();
    float radius = std::min(p.rect.width(), p.rect.height()) / 2;
    float start = -kPi / 2;
    // The centre goes in first because ImGui fans the fill out from the path's first point, which
    // covers the wedge even past a half turn. Screen y grows downwards, so increasing angles run
    // clockwise: a fill of 0.25 sweeps from the top to the right.
    p.list->PathLineTo(V(c));
    p.list->PathArcTo(V(c), radius, start, start + 2 * kPi * image.fillAmount(), 32);
    p.list->PathFillConvex(Rgba(color, p.alpha));
}

void PaintPicture(const Paint& p, const Image& image, PictureKind kind) {
    // `a` includes the image's own alpha and is for shapes with fixed palette colours. Cases that
    // pass image.color along use p.alpha instead, since that colour brings its alpha with it and
    // would otherwise be faded twice.
    const float a = p.alpha * image.color.a;
    if (a <= 0.003f) return;
    switch (kind) {
        case PictureKind::Flat:
            p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba(image.color, p.alpha),
                                  theme::Rounding(p.rect, p.fontScale) * 0.5f);
            break;
        case PictureKind::Panel:
            theme::Panel(p.list, p.rect, p.fontScale, a);
            break;
        case PictureKind::ButtonFace:
        case PictureKind::CardFace:
            // This does not loop back: for these two kinds PaintButtonFace draws the themed button
            // directly and never calls PaintImage.
            PaintButtonFace(p, &image, theme::ButtonState::Normal);
            break;
        case PictureKind::CardSelected:
            p.list->AddRect(V(p.rect.min), V(p.rect.max), Rgba(theme::kGold, a),
                            theme::Rounding(p.rect, p.fontScale), 0,
                            std::max(2.0f, 6 * p.fontScale));
            break;
        case PictureKind::Glow:
            theme::Glow(p.list, p.rect, Tinted(theme::kGold, image.color), p.fontScale, p.alpha);
            break;
        case PictureKind::Cover:
            p.list->AddRectFilled(V(p.rect.min), V(p.rect.max),
                                  Rgba({0.08f, 0.05f, 0.03f, 0.7f}, a),
                                  theme::Rounding(p.rect, p.fontScale));
            p.list->AddLine(V(Vec2{p.rect.min.x, p.rect.max.y}),
                            V(Vec2{p.rect.max.x, p.rect.min.y}),
                            Rgba({0.85f, 0.15f, 0.12f, 0.8f}, a), std::max(2.0f, 8 * p.fontScale));
            break;
        case PictureKind::Bar:
            theme::Bar(p.list, p.rect, image.fillAmount(), p.fontScale, a);
            break;
        case PictureKind::Icon:
            PaintIcon(p.list, image.sprite, p.rect, image.color, p.alpha);
            break;
        case PictureKind::Tile:
            PaintTile(p, image);
            break;
    }
}

}  // namespace

// The order of the tests is part of the rule. Drawn icons and exact names are settled before the
// substring checks, and "button" is looked for before "panel" and the "bar" ending, so
// "button_panel" is a button face. A new name containing one of these words takes that look unless
// it is matched earlier.
PictureKind KindOf(const Image& image) {
    const std::string& s = image.sprite;
    if (s.empty()) return PictureKind::Flat;
    if (IsDrawnIcon(s)) return PictureKind::Icon;
    if (s == "card") return PictureKind::CardFace;
    if (s == "card_selected") return PictureKind::CardSelected;
    if (s == "card_glow" || s == "highlight") return PictureKind::Glow;
    if (s == "sold_out") return PictureKind::Cover;
    if (Has(s, "button")) return PictureKind::ButtonFace;
    if (Has(s, "panel")) return PictureKind::Panel;
    if (s.ends_with("bar")) return PictureKind::Bar;
    return PictureKind::Tile;
}

void PaintImage(const Paint& p, const Image& image) {
    // An empty fill draws nothing at all, and that includes a bar's track.
    if (image.fillAmount() <= 0) return;
    PictureKind kind = KindOf(image);
    // A bar is never clipped here, because theme::Bar applies the fill itself and must still show
    // its track along the full width.
    if (kind == PictureKind::Bar || image.fillAmount() >= 1) return PaintPicture(p, image, kind);
    ScreenRect shown = p.rect;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            shown.max.x = shown.min.x + shown.width() * image.fillAmount();
            break;
        case Image::FillMethod::Vertical:
            // Vertical fills rise from the bottom: a 100 tall image at 0.25 shows its lowest 25
            // pixels.
            shown.min.y = shown.max.y - shown.height() * image.fillAmount();
            break;
        case Image::FillMethod::Radial:
            // A partial radial fill replaces the picture with a plain coloured wedge; the sprite
            // itself appears only once the fill reaches 1.
            return PaintRadialFill(p, image, Tinted(theme::kBarFill, image.color));
    }
    // The picture stays where it is; only its filled part shows.
    p.list->PushClipRect(V(shown.min), V(shown.max), true);
    PaintPicture(p, image, kind);
    p.list->PopClipRect();
}

// Returns how far the label should sink, which is nonzero only for a pressed themed button. A null
// image means a plain primary button in white tint; it also fixes `kind` to ButtonFace, so the
// dereference further down is reached only with a real image.
float PaintButtonFace(const Paint& p, const Image* image, theme::ButtonState state) {
    PictureKind kind = image ? KindOf(*image) : PictureKind::ButtonFace;
    Color tint = image ? image->color : Color::white();
    if (kind == PictureKind::ButtonFace || kind == PictureKind::CardFace) {
        auto style =
            kind == PictureKind::CardFace ? theme::ButtonStyle::Card : theme::ButtonStyle::Primary;
        return theme::Button(p.list, p.rect, style, state, tint, p.fontScale, p.alpha);
    }
    // A button shown as another picture (a bar, an icon): the picture, lit or dimmed.
    PaintImage(p, *image);
    float r = theme::Rounding(p.rect, p.fontScale);
    if (state == theme::ButtonState::Disabled)
        p.list->AddRectFilled(V(p.rect.min), V(p.rect.max),
                              Rgba({0.3f, 0.3f, 0.3f, 0.55f}, p.alpha), r);
    else if (state != theme::ButtonState::Normal)
        p.list->AddRectFilled(
            V(p.rect.min), V(p.rect.max),
            Rgba({1, 1, 1, state == theme::ButtonState::Pressed ? 0.08f : 0.18f}, p.alpha), r);
    return 0;
}

void PaintText(const Paint& p, const Text& text) {
    Color color = text.color;
    float alpha = p.alpha;
    // Disabled takes precedence over the parchment rule. Only pure white is swapped for ink on
    // parchment, where it would be hard to read; any other colour is kept as given.
    if (p.disabled) {
        color = theme::Mix(color, theme::kDisabledText, 0.7f);
        alpha *= 0.85f;
    } else if (p.onParchment && color == Color::white()) {
        color = theme::kInk;
    }
    // The player's text size grows the letters, never the boxes they sit in
    // (a label too wide for its box shrinks back, see PlaceText).
    const float size = text.fontSize * p.fontScale * Accessibility::textScale();
    PlaceText(p.list, p.rect, text.text, size, text.alignment, color, alpha);
}

// Lays a translucent film over the widget, so it has to be called after the widget is painted. A
// widget that cannot be used is greyed even while hovered.
void PaintSelectableState(const Paint& p, const Selectable& widget, bool hovered) {
    float r = theme::Rounding(p.rect, p.fontScale);
    if (!widget.IsInteractable())
        p.list->AddRectFilled(V(p.rect.min), V(p.rect.max),
                              Rgba({0.2f, 0.2f, 0.2f, 0.45f}, p.alpha), r);
    else if (hovered)
        p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({1, 0.95f, 0.8f, 0.18f}, p.alpha),
                              r);
}

void PaintToggle(const Paint& p, const Toggle& toggle) {
    float side = std::min(p.rect.height(), p.rect.width()) * 0.8f;
    // The box sits at the left with the same margin as above and below it: in a 200 by 40
    // rectangle the side is 32 and the margin 4. The tick's points are fractions of that side, so
    // it scales along.
    Vec2 min{p.rect.min.x + (p.rect.height() - side) / 2, p.rect.center().y - side / 2};
    Vec2 max = min + Vec2{side, side};
    float r = side * 0.2f, line = std::max(1.0f, side * 0.08f);
    p.list->AddRectFilled(V(min), V(max), Rgba(theme::kWoodDark, p.alpha), r);
    p.list->AddRectFilled(V(min + Vec2{line, line}), V(max - Vec2{line, line}),
                          Rgba(theme::kParchment, p.alpha), r);
    if (!toggle.isOn()) return;
    Vec2 a = min + Vec2{side * 0.2f, side * 0.5f}, b = min + Vec2{side * 0.42f, side * 0.75f},
         c = min + Vec2{side * 0.8f, side * 0.25f};
    ImU32 tick = Rgba({0.2f, 0.55f, 0.15f, 1}, p.alpha);
    p.list->AddLine(V(a), V(b), tick, side * 0.14f);
    p.list->AddLine(V(b), V(c), tick, side * 0.14f);
}

// The inverse of the handle position in PaintSlider. On a rectangle from x 100 to 300 with values
// 0 to 10, x 150 gives 0.25 and so 2.5. Positions beyond the ends clamp to the limits, a rectangle
// without width gives the minimum, and the result is not rounded to whole steps.
float SliderValueAt(const Slider& slider, const ScreenRect& rect, float x) {
    float t = rect.width() > 0 ? std::clamp((x - rect.min.x) / rect.width(), 0.f, 1.f) : 0;
    return slider.minValue() + (slider.maxValue() - slider.minValue()) * t;
}

void PaintSlider(const Paint& p, const Slider& slider) {
    float midY = p.rect.center().y, thick = std::max(4.0f, p.rect.height() * 0.3f);
    // The handle's centre travels the full width, so at either end the knob reaches past the
    // rectangle by its radius.
    float handleX = p.rect.min.x + p.rect.width() * slider.normalizedValue();
    ScreenRect track{{p.rect.min.x, midY - thick / 2}, {p.rect.max.x, midY + thick / 2}};
    theme::Bar(p.list, track, slider.normalizedValue(), p.fontScale, p.alpha);
    float radius = std::max(6.0f, p.rect.height() * 0.42f);
    p.list->AddCircleFilled({handleX, midY + 2}, radius, Rgba({0, 0, 0, 0.3f}, p.alpha), 24);
    p.list->AddCircleFilled({handleX, midY}, radius, Rgba(theme::kWoodDark, p.alpha), 24);
    p.list->AddCircleFilled({handleX, midY}, radius * 0.8f, Rgba(theme::kParchment, p.alpha), 24);
}

void PaintInputField(const Paint& p, const InputField& field) {
    float r = theme::Rounding(p.rect, p.fontScale) * 0.5f, line = std::max(1.0f, 2 * p.fontScale);
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba(theme::kParchment, p.alpha), r);
    p.list->AddRect(V(p.rect.min), V(p.rect.max), Rgba(theme::kWoodDark, p.alpha), r, 0, line);
    ScreenRect inner{p.rect.min + Vec2{8, 0}, p.rect.max - Vec2{8, 0}};
    // PlaceText may wrap a long entry into a block taller than the field; the clip hides what
    // falls outside. The letter size comes from the field's height, not from the player's text
    // size.
    p.list->PushClipRect(V(p.rect.min), V(p.rect.max), true);
    PlaceText(p.list, inner, field.text, p.rect.height() * 0.55f, TextAnchor::MiddleLeft,
              theme::kInk, p.alpha);
    p.list->PopClipRect();
}

void PaintDropdown(const Paint& p, const Dropdown& dropdown) {
    float r = theme::Rounding(p.rect, p.fontScale) * 0.5f, line = std::max(1.0f, 2 * p.fontScale);
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba(theme::kParchment, p.alpha), r);
    p.list->AddRect(V(p.rect.min), V(p.rect.max), Rgba(theme::kWoodDark, p.alpha), r, 0, line);
    float arrow = p.rect.height() * 0.3f;
    Vec2 tip{p.rect.max.x - arrow * 1.5f, p.rect.center().y + arrow / 2};
    p.list->AddTriangleFilled(V(tip + Vec2{-arrow / 2, -arrow}), V(tip + Vec2{arrow / 2, -arrow}),
                              V(tip), Rgba(theme::kWood, p.alpha));
    // Three arrow widths are held back for the triangle. At height 40 the arrow is 12, the
    // triangle spans 12 to 24 pixels from the right edge and the caption's box ends at 36, which
    // leaves a gap on both sides.
    ScreenRect inner{p.rect.min + Vec2{8, 0}, p.rect.max - Vec2{arrow * 3, 0}};
    PlaceText(p.list, inner, dropdown.captionText(), p.rect.height() * 0.55f,
              TextAnchor::MiddleLeft, theme::kInk, p.alpha);
}

void PaintToast(ImDrawList* list, Vec2 screenSize, const char* text) {
    float side = std::min(screenSize.x, screenSize.y);
    float size = std::clamp(side * 0.04f, 14.0f, 60.0f);
    ImFont* font = UiFontFor(size);
    float wrap = screenSize.x * 0.8f;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text);
    Vec2 pad{size, size * 0.55f};
    // Anchors the bottom of the text at 82% of the screen height, so longer messages grow upwards.
    // On a 1920 by 1080 screen the letters are 43.2 high and lines wrap at 1536. The drawing below
    // must use the same wrap width as the measurement, or the text would not match its box.
    Vec2 min{std::round((screenSize.x - extent.x) / 2 - pad.x),
             std::round(screenSize.y * 0.82f - extent.y - pad.y)};
    ScreenRect box{min, min + Vec2{extent.x, extent.y} + pad * 2.0f};
    float r = size * 0.5f, line = std::max(1.0f, size / 12);
    theme::Shadow(list, box, r, side / 1080, 1);
    list->AddRectFilled(V(box.min), V(box.max), Rgba({0.2f, 0.12f, 0.06f, 0.94f}), r);
    list->AddRect(V(box.min), V(box.max), Rgba(theme::kGold), r, 0, line);
    theme::OutlinedText(list, font, size, min + pad, Color::white(), 1, text, wrap);
}

}  // namespace ww
