/*
 * Builds the interface's shapes by appending primitives to the ImGui draw list the caller passes
 * in, and keeps no state between calls. Later primitives cover earlier ones, so the order of the
 * calls is the look: a shadow or dark body goes down first, then lighter layers inset from it,
 * then the outline. Corner radii start from Rounding, strokes follow the UI scale but never drop
 * below one pixel, and colours pass through Rgba, which folds in the caller's alpha.
 */
#include "platform/window/ui_theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace ww::theme {
namespace {

ImVec2 V(Vec2 v) {
    return {v.x, v.y};
}

float Luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

ScreenRect Inset(const ScreenRect& r, float by) {
    return {r.min + Vec2{by, by}, r.max - Vec2{by, by}};
}

struct Shades {
    Color face, lip;
};

// Hovering lightens the face and leaves the lip alone, while pressing moves the face 30% towards
// the lip's colour. Disabled replaces both colours whatever the style, so a disabled card and a
// disabled primary button share the same greys.
Shades ShadesFor(ButtonStyle style, ButtonState state) {
    const bool card = style == ButtonStyle::Card;
    Color face = card ? kWood : kPrimary;
    Color lip = card ? kWoodDark : kPrimaryDark;
    switch (state) {
        case ButtonState::Normal:
            break;
        case ButtonState::Hovered:
            face = Lighter(face, 0.14f);
            break;
        case ButtonState::Pressed:
            face = Mix(face, lip, 0.3f);
            break;
        case ButtonState::Disabled:
            face = kDisabled;
            lip = kDisabledDark;
            break;
    }
    return {face, lip};
}

// Brass nail heads in the corners of a frame `width` wide.
void Nails(ImDrawList* list, const ScreenRect& rect, float width, float alpha) {
    // Both sizes follow the frame: at width 16 a nail has radius 3.52 and its centre sits 8.8 in
    // from the sides. Below a width of about 6.8 the radius falls under 1.5 pixels and the nails
    // are left out.
    float radius = width * 0.22f, in = width * 0.55f;
    if (radius < 1.5f) return;
    for (Vec2 at : {rect.min + Vec2{in, in}, Vec2{rect.max.x - in, rect.min.y + in},
                    Vec2{rect.min.x + in, rect.max.y - in}, rect.max - Vec2{in, in}}) {
        list->AddCircleFilled(V(at), radius, Rgba(kGoldDark, alpha), 12);
        list->AddCircleFilled(V(at - Vec2{radius, radius} * 0.3f), radius * 0.45f,
                              Rgba(kGold, alpha), 8);
    }
}

}  // namespace

// `alpha` multiplies the colour's own, so kBarTrack (0.85) drawn at 0.5 is packed with 0.425.
unsigned Rgba(const Color& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.f, 1.f)});
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// White borrows the colour's own alpha here, so the mix brightens without changing transparency.
Color Lighter(const Color& c, float amount) {
    return Mix(c, {1, 1, 1, c.a}, amount);
}

// The scale decides on large boxes and the shorter side on small ones: at scale 1 a 200 by 40 box
// gets min(20, 12) = 12.
float Rounding(const ScreenRect& rect, float scale) {
    return std::min(18.0f * scale + 2, std::min(rect.width(), rect.height()) * 0.3f);
}

void Shadow(ImDrawList* list, const ScreenRect& rect, float rounding, float scale, float alpha) {
    const float step = std::max(1.0f, 3 * scale);
    const Vec2 drop{0, 2 * step};
    // Runs from the widest layer to the tightest. At scale 1 they grow by 12, 9, 6 and 3 pixels
    // with alpha rising from 0.07 to 0.13, and because they overlap the shadow darkens towards the
    // box.
    for (int i = 4; i >= 1; --i) {
        float grow = step * float(i);
        list->AddRectFilled(V(rect.min - Vec2{grow, grow} + drop),
                            V(rect.max + Vec2{grow, grow} + drop),
                            Rgba({0, 0, 0, 0.07f + 0.02f * float(4 - i)}, alpha), rounding + grow);
    }
}

void Panel(ImDrawList* list, const ScreenRect& rect, float scale, float alpha) {
    const float r = Rounding(rect, scale);
    const float frame = std::clamp(16 * scale, 4.0f, 24.0f);
    const float line = std::max(1.0f, 2 * scale);
    Shadow(list, rect, r, scale, alpha);
    list->AddRectFilled(V(rect.min), V(rect.max), Rgba(kWoodDark, alpha), r);
    ScreenRect wood = Inset(rect, line);
    list->AddRectFilled(V(wood.min), V(wood.max), Rgba(kWood, alpha), r - line);
    // Light catches the frame's upper edge.
    list->AddLine(V(wood.min + Vec2{r, line}), V(Vec2{wood.max.x - r, wood.min.y + line}),
                  Rgba(kWoodLight, alpha), line);
    ScreenRect paper = Inset(rect, frame);
    float pr = std::max(0.0f, r - frame * 0.6f);
    list->AddRectFilled(V(paper.min), V(paper.max), Rgba(kParchment, alpha), pr);
    // Parchment darkens towards its lower edge (kept clear of the round corners).
    float mid = paper.min.y + paper.height() * 0.45f, low = paper.max.y - pr;
    // The multicolour rectangle cannot have round corners, so the gradient stops at `low`, one
    // corner radius above the bottom, and a rounded strip in the gradient's final colour finishes
    // the sheet. A sheet too short to leave room between `mid` and `low` gets neither.
    if (low > mid)
        list->AddRectFilledMultiColor(V(Vec2{paper.min.x, mid}), V(Vec2{paper.max.x, low}),
                                      Rgba(kParchmentShade, 0), Rgba(kParchmentShade, 0),
                                      Rgba(kParchmentShade, alpha * 0.8f),
                                      Rgba(kParchmentShade, alpha * 0.8f));
    if (low > mid)
        list->AddRectFilled(V(Vec2{paper.min.x, low}), V(paper.max),
                            Rgba(kParchmentShade, alpha * 0.8f), pr,
                            ImDrawFlags_RoundCornersBottom);
    list->AddRect(V(paper.min), V(paper.max), Rgba(kWoodDark, alpha * 0.6f), pr, 0, line);
    Nails(list, rect, frame, alpha);
}

float Button(ImDrawList* list, const ScreenRect& rect, ButtonStyle style, ButtonState state,
             const Color& tint, float scale, float alpha) {
    const float r = Rounding(rect, scale);
    const float lip = std::clamp(6 * scale, 2.0f, 10.0f);
    const float line = std::max(1.0f, 2 * scale);
    const float sink = state == ButtonState::Pressed ? lip * 0.7f : 0;
    Shades shades = ShadesFor(style, state);
    // The tint's colour goes into the face and lip only, while its alpha fades the whole button,
    // shadow and outline included.
    for (Color* c : {&shades.face, &shades.lip})
        *c = {c->r * tint.r, c->g * tint.g, c->b * tint.b, c->a};
    alpha *= tint.a;
    if (state != ButtonState::Pressed) Shadow(list, rect, r, scale * 0.5f, alpha * 0.8f);
    list->AddRectFilled(V(rect.min + Vec2{0, sink}), V(rect.max), Rgba(shades.lip, alpha), r);
    // The face keeps its height and slides down over the lip. At scale 1 the lip is 6 and a press
    // sinks 4.2: the top moves down 4.2 and the visible lip shrinks from 6 to 1.8.
    ScreenRect face{rect.min + Vec2{0, sink}, rect.max - Vec2{0, lip - sink}};
    list->AddRectFilled(V(face.min), V(face.max), Rgba(shades.face, alpha), r);
    if (state != ButtonState::Disabled) {  // a glossy upper half
        ScreenRect gloss = Inset(face, line);
        gloss.max.y = gloss.min.y + gloss.height() * 0.45f;
        list->AddRectFilled(V(gloss.min), V(gloss.max), Rgba({1, 1, 1, 0.22f}, alpha),
                            std::max(0.0f, r - line), ImDrawFlags_RoundCornersTop);
    }
    if (style == ButtonStyle::Card) {  // a carved inner border
        ScreenRect inner = Inset(face, std::max(2.0f, 6 * scale));
        list->AddRect(V(inner.min), V(inner.max), Rgba(kWoodDark, alpha * 0.7f),
                      std::max(0.0f, r - 4 * scale), 0, line);
    }
    list->AddRect(V(rect.min + Vec2{0, sink}), V(rect.max), Rgba(kOutline, alpha), r, 0, line);
    return sink;
}

void Bar(ImDrawList* list, const ScreenRect& rect, float fill, float scale, float alpha) {
    const float r = Rounding(rect, scale);
    const float line = std::max(1.0f, 2 * scale);
    list->AddRectFilled(V(rect.min), V(rect.max), Rgba(kBarTrack, alpha), r);
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill > 0) {
        ScreenRect inner = Inset(rect, line);
        Vec2 end{inner.min.x + inner.width() * fill, inner.max.y};
        // The gold is drawn at full width and cut by the clip rectangle, so its left corners stay
        // round at any fill. An inner width of 200 at fill 0.25 shows the first 50 pixels.
        list->PushClipRect(V(inner.min), V(end), true);
        list->AddRectFilled(V(inner.min), V(inner.max), Rgba(kBarFill, alpha), r - line);
        list->AddRectFilled(V(inner.min), V(Vec2{inner.max.x, inner.center().y}),
                            Rgba({1, 1, 1, 0.25f}, alpha), r - line, ImDrawFlags_RoundCornersTop);
        list->PopClipRect();
    }
    list->AddRect(V(rect.min), V(rect.max), Rgba(kOutline, alpha), r, 0, line);
}

void Glow(ImDrawList* list, const ScreenRect& rect, const Color& color, float scale, float alpha) {
    const float step = std::max(1.0f, 3 * scale);
    const float r = Rounding(rect, scale);
    for (int i = 0; i < 4; ++i) {
        float grow = step * float(i);
        // Strokes are 1.2 steps wide but spaced one step apart, so neighbouring rings overlap
        // without gaps as alpha drops from 0.9 to 0.3.
        list->AddRect(V(rect.min - Vec2{grow, grow}), V(rect.max + Vec2{grow, grow}),
                      Rgba(color, alpha * (0.9f - 0.2f * float(i))), r + grow, 0, step * 1.2f);
    }
}

void OutlinedText(ImDrawList* list, ImFont* font, float size, Vec2 at, const Color& color,
                  float alpha, const char* text, float wrapWidth) {
    // White text passes this test; kInk, with a luminance of about 0.16, does not and is drawn
    // bare.
    if (Luminance(color) > 0.25f) {
        const float t = std::max(1.0f, std::round(size / 14));
        const unsigned outline = Rgba(kOutline, alpha * 0.9f);
        list->AddText(font, size, V(at + Vec2{t * 0.6f, t * 1.6f}), Rgba({0, 0, 0, 0.45f}, alpha),
                      text, nullptr, wrapWidth);
        // Eight copies shifted by `t` form the outline, so the real text must come last. All
        // copies take the same wrap width, or their line breaks would not line up.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    list->AddText(font, size, V(at + Vec2{float(dx), float(dy)} * t), outline, text,
                                  nullptr, wrapWidth);
    }
    list->AddText(font, size, V(at), Rgba(color, alpha), text, nullptr, wrapWidth);
}

}  // namespace ww::theme
