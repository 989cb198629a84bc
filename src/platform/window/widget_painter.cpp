#include "platform/window/widget_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace ww {
namespace {

constexpr float kPi = 3.14159265f;

ImU32 Rgba(const Color& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.f, 1.f)});
}
ImVec2 V(Vec2 v) {
    return {v.x, v.y};
}

ImFont* WidgetFont() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? ImGui::GetFont() : atlas->Fonts.back();
}

// The stand-in for a picture: a muted colour picked from its sprite name (the
// same name always gets the same colour; buttons always blue, so they stand
// out on panels), tinted by the image's colour, so a white-tinted picture
// under a white label still reads.
Color PictureColor(const Image& image) {
    if (image.sprite.empty()) return image.color;
    static constexpr Color kButton{0.22f, 0.45f, 0.75f, 1};
    static constexpr Color kShades[] = {{0.3f, 0.5f, 0.32f, 1},  {0.58f, 0.36f, 0.24f, 1},
                                        {0.4f, 0.32f, 0.55f, 1}, {0.5f, 0.46f, 0.28f, 1},
                                        {0.28f, 0.45f, 0.5f, 1}, {0.32f, 0.32f, 0.38f, 1}};
    Color s = kButton;
    if (image.sprite.find("button") == std::string::npos) {
        std::uint32_t hash = 2166136261u;  // FNV-1a: stable from run to run
        for (unsigned char ch : image.sprite) hash = (hash ^ ch) * 16777619u;
        s = kShades[hash % std::size(kShades)];
    }
    const Color& t = image.color;
    return {s.r * t.r, s.g * t.g, s.b * t.b, t.a};
}

float Rounding(const ScreenRect& r) {
    return std::min(6.0f, std::min(r.width(), r.height()) * 0.2f);
}

// Text laid into `rect` by anchor: one line is placed exactly, a longer text
// wraps to the rectangle's width and the block is placed instead.
void PlaceText(ImDrawList* list, const ScreenRect& rect, const std::string& text, float size,
               TextAnchor anchor, ImU32 color) {
    if (text.empty() || size <= 0.5f) return;
    ImFont* font = WidgetFont();
    float wrap = std::max(rect.width(), size);
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    bool wraps = extent.x > wrap;
    if (wraps) extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
    float x = rect.min.x, y = rect.min.y;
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
    list->AddText(font, size, {x, y}, color, text.c_str(), nullptr, wraps ? wrap : 0.0f);
}

void PaintRadialFill(const Paint& p, const Image& image) {
    // Clockwise from the top, as a cooldown clock fills.
    Vec2 c = p.rect.center();
    float radius = std::min(p.rect.width(), p.rect.height()) / 2;
    float start = -kPi / 2;
    p.list->PathLineTo(V(c));
    p.list->PathArcTo(V(c), radius, start, start + 2 * kPi * image.fillAmount(), 32);
    p.list->PathFillConvex(Rgba(PictureColor(image), p.alpha));
}

}  // namespace

void PaintImage(const Paint& p, const Image& image) {
    if (image.fillAmount() <= 0) return;
    ScreenRect r = p.rect;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            r.max.x = r.min.x + r.width() * image.fillAmount();
            break;
        case Image::FillMethod::Vertical:
            r.min.y = r.max.y - r.height() * image.fillAmount();
            break;
        case Image::FillMethod::Radial:
            if (image.fillAmount() < 1) return PaintRadialFill(p, image);
            break;
    }
    p.list->AddRectFilled(V(r.min), V(r.max), Rgba(PictureColor(image), p.alpha), Rounding(r));
    if (!image.sprite.empty())  // a rim, so that pictures read apart from flat fills
        p.list->AddRect(V(r.min), V(r.max), Rgba({0, 0, 0, 0.35f}, p.alpha), Rounding(r));
}

void PaintText(const Paint& p, const Text& text) {
    PlaceText(p.list, p.rect, text.text, text.fontSize * p.fontScale, text.alignment,
              Rgba(text.color, p.alpha));
}

void PaintSelectableState(const Paint& p, const Selectable& widget, bool hovered) {
    if (!widget.IsInteractable())
        p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({0, 0, 0, 0.4f}, p.alpha),
                              Rounding(p.rect));
    else if (hovered)
        p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({1, 1, 1, 0.15f}, p.alpha),
                              Rounding(p.rect));
}

void PaintButtonBackground(const Paint& p) {
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({0.25f, 0.4f, 0.65f, 1}, p.alpha),
                          Rounding(p.rect));
}

void PaintToggle(const Paint& p, const Toggle& toggle) {
    float side = std::min(p.rect.height(), p.rect.width()) * 0.8f;
    Vec2 min{p.rect.min.x + (p.rect.height() - side) / 2, p.rect.center().y - side / 2};
    Vec2 max = min + Vec2{side, side};
    p.list->AddRectFilled(V(min), V(max), Rgba({1, 1, 1, 0.9f}, p.alpha), 3);
    if (!toggle.isOn()) return;
    Vec2 a = min + Vec2{side * 0.2f, side * 0.5f}, b = min + Vec2{side * 0.42f, side * 0.75f},
         c = min + Vec2{side * 0.8f, side * 0.25f};
    ImU32 tick = Rgba({0.15f, 0.55f, 0.2f, 1}, p.alpha);
    p.list->AddLine(V(a), V(b), tick, side * 0.12f);
    p.list->AddLine(V(b), V(c), tick, side * 0.12f);
}

float SliderValueAt(const Slider& slider, const ScreenRect& rect, float x) {
    float t = rect.width() > 0 ? std::clamp((x - rect.min.x) / rect.width(), 0.f, 1.f) : 0;
    return slider.minValue() + (slider.maxValue() - slider.minValue()) * t;
}

void PaintSlider(const Paint& p, const Slider& slider) {
    float midY = p.rect.center().y, thick = std::max(4.0f, p.rect.height() * 0.25f);
    float handleX = p.rect.min.x + p.rect.width() * slider.normalizedValue();
    p.list->AddRectFilled({p.rect.min.x, midY - thick / 2}, {p.rect.max.x, midY + thick / 2},
                          Rgba({0.2f, 0.2f, 0.25f, 0.9f}, p.alpha), thick / 2);
    p.list->AddRectFilled({p.rect.min.x, midY - thick / 2}, {handleX, midY + thick / 2},
                          Rgba({0.35f, 0.7f, 0.35f, 1}, p.alpha), thick / 2);
    p.list->AddCircleFilled({handleX, midY}, std::max(6.0f, p.rect.height() * 0.45f),
                            Rgba({0.95f, 0.95f, 0.95f, 1}, p.alpha));
}

void PaintInputField(const Paint& p, const InputField& field) {
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({1, 1, 1, 0.92f}, p.alpha), 4);
    ScreenRect inner{p.rect.min + Vec2{8, 0}, p.rect.max - Vec2{8, 0}};
    p.list->PushClipRect(V(p.rect.min), V(p.rect.max), true);
    PlaceText(p.list, inner, field.text, p.rect.height() * 0.55f, TextAnchor::MiddleLeft,
              Rgba({0.1f, 0.1f, 0.12f, 1}, p.alpha));
    p.list->PopClipRect();
}

void PaintDropdown(const Paint& p, const Dropdown& dropdown) {
    p.list->AddRectFilled(V(p.rect.min), V(p.rect.max), Rgba({0.95f, 0.95f, 0.95f, 1}, p.alpha), 4);
    float arrow = p.rect.height() * 0.3f;
    Vec2 tip{p.rect.max.x - arrow * 1.5f, p.rect.center().y + arrow / 2};
    p.list->AddTriangleFilled(V(tip + Vec2{-arrow / 2, -arrow}), V(tip + Vec2{arrow / 2, -arrow}),
                              V(tip), Rgba({0.2f, 0.2f, 0.2f, 1}, p.alpha));
    ScreenRect inner{p.rect.min + Vec2{8, 0}, p.rect.max - Vec2{arrow * 3, 0}};
    PlaceText(p.list, inner, dropdown.captionText(), p.rect.height() * 0.55f,
              TextAnchor::MiddleLeft, Rgba({0.1f, 0.1f, 0.12f, 1}, p.alpha));
}

void PaintToast(ImDrawList* list, Vec2 screenSize, const char* text) {
    ImFont* font = WidgetFont();
    float size = std::clamp(screenSize.y * 0.035f, 14.0f, 40.0f);
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, screenSize.x * 0.8f, text);
    Vec2 pad{size, size * 0.5f};
    Vec2 min{(screenSize.x - extent.x) / 2 - pad.x, screenSize.y * 0.85f - extent.y - pad.y};
    Vec2 max = min + Vec2{extent.x, extent.y} + pad * 2.0f;
    list->AddRectFilled(V(min), V(max), Rgba({0.1f, 0.1f, 0.1f, 0.85f}, 1), size * 0.5f);
    list->AddText(font, size, V(min + pad), Rgba(Color::white(), 1), text, nullptr,
                  screenSize.x * 0.8f);
}

}  // namespace ww
