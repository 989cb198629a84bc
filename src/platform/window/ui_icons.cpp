/*
 * Turns sprite names into small vector pictures made of ImGui draw-list primitives, without
 * textures. PaintIcon looks up the name, fits a centred square into the rectangle and passes a Pen
 * for it through Draw to one picture function. Those functions paint from back to front in unit
 * coordinates, so reordering their calls changes what covers what. Some build arcs on the draw
 * list's own path; PathStroke empties it, and each function must leave it empty for whoever draws
 * next.
 */
#include "platform/window/ui_icons.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/window/ui_theme.h"

namespace ww {
namespace {

constexpr float kPi = 3.14159265f;

// Draws in the icon's own square: unit coordinates from -1 to 1 around its
// centre, y down; colours tinted by the image's colour.
struct Pen {
    // Borrowed from the caller; the pen only adds shapes to it.
    ImDrawList* list;
    Vec2 centre;
    float radius;
    Color tint;
    float alpha;

    ImVec2 At(float x, float y) const { return {centre.x + x * radius, centre.y + y * radius}; }
    float Len(float units) const { return units * radius; }
    // The tint multiplies each channel, so white leaves a colour unchanged and black turns
    // everything black, highlights included. The icon's alpha and `extraAlpha` multiply on top of
    // the colour's own.
    ImU32 Ink(const Color& c, float extraAlpha = 1) const {
        return theme::Rgba({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a},
                           alpha * extraAlpha);
    }
    // Never thinner than one pixel: radius 20 gives 1.8, while radius 10 would give 0.9 and is
    // raised to 1. Widths that go through Len have no such floor.
    float Stroke() const { return std::max(1.0f, radius * 0.09f); }

    void Circle(float x, float y, float r, const Color& c, float a = 1) const {
        list->AddCircleFilled(At(x, y), Len(r), Ink(c, a), 32);
    }
    void Ring(float x, float y, float r, const Color& c, float width) const {
        list->AddCircle(At(x, y), Len(r), Ink(c), 32, Len(width));
    }
    void Line(Vec2 a, Vec2 b, const Color& c, float width) const {
        list->AddLine(At(a.x, a.y), At(b.x, b.y), Ink(c), Len(width));
    }
    // The points must form a convex shape, since ImGui's fill assumes it; split anything else into
    // convex parts, as StarFill does.
    void Poly(std::initializer_list<Vec2> points, const Color& c, float a = 1) const {
        std::vector<ImVec2> at;
        for (Vec2 p : points) at.push_back(At(p.x, p.y));
        list->AddConvexPolyFilled(at.data(), int(at.size()), Ink(c, a));
    }
    // Closes the line from the last point back to the first. Only strokes, so the shape may be
    // concave or even cross itself.
    void Outline(std::initializer_list<Vec2> points, const Color& c, float width) const {
        std::vector<ImVec2> at;
        for (Vec2 p : points) at.push_back(At(p.x, p.y));
        list->AddPolyline(at.data(), int(at.size()), Ink(c), ImDrawFlags_Closed, Len(width));
    }
    void Box(Vec2 min, Vec2 max, const Color& c, float rounding) const {
        list->AddRectFilled(At(min.x, min.y), At(max.x, max.y), Ink(c), Len(rounding));
    }
};

constexpr Color kShadow{0, 0, 0, 0.3f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSteel{0.72f, 0.74f, 0.78f, 1};
constexpr Color kSteelDark{0.32f, 0.34f, 0.38f, 1};

void Coin(const Pen& p) {
    p.Circle(0.08f, 0.12f, 0.92f, kShadow);
    p.Circle(0, 0, 0.92f, theme::kGoldDark);
    p.Circle(0, 0, 0.76f, theme::kGold);
    p.Circle(0, 0, 0.5f, {1, 0.88f, 0.42f, 1});
    p.Ring(0, 0, 0.6f, {0.86f, 0.6f, 0.1f, 1}, 0.08f);
    // With y down, angles grow clockwise on screen: pi is left and 1.5 pi is up, so this glint
    // covers the upper left, from 189 to 261 degrees.
    p.list->PathArcTo(p.At(0, 0), p.Len(0.66f), kPi * 1.05f, kPi * 1.45f, 12);
    p.list->PathStroke(p.Ink(kWhite, 0.7f), 0, p.Len(0.1f));
    p.Ring(0, 0, 0.92f, theme::kOutline, 0.07f);
}

// The five points l, tl, tr, r and b form the silhouette; the other four cut it into three upper
// and three lower facets. Neighbouring facets share their corner points, so move a corner through
// its constant to keep them joined.
void Gem(const Pen& p) {
    const Vec2 l{-0.95f, -0.28f}, tl{-0.5f, -0.75f}, tr{0.5f, -0.75f}, r{0.95f, -0.28f},
        b{0, 0.92f}, t1{-0.2f, -0.75f}, t2{0.2f, -0.75f}, g1{-0.4f, -0.28f}, g2{0.4f, -0.28f};
    const Vec2 d{0.07f, 0.1f};
    p.Poly({l + d, tl + d, tr + d, r + d, b + d}, kShadow);
    p.Poly({l, tl, t1, g1}, {0.55f, 0.85f, 1, 1});
    p.Poly({t1, t2, g2, g1}, {0.82f, 0.96f, 1, 1});
    p.Poly({t2, tr, r, g2}, {0.42f, 0.74f, 1, 1});
    p.Poly({l, g1, b}, {0.2f, 0.52f, 0.95f, 1});
    p.Poly({g1, g2, b}, {0.36f, 0.68f, 1, 1});
    p.Poly({g2, r, b}, {0.1f, 0.32f, 0.78f, 1});
    p.Outline({l, tl, tr, r, b}, {0.05f, 0.12f, 0.32f, 1}, 0.07f);
    p.Poly({{-0.55f, -0.62f}, {-0.48f, -0.5f}, {-0.62f, -0.5f}}, kWhite, 0.8f);
}

// Two circles form the lobes and a four-cornered piece fills in down to the tip. `grow` widens the
// shape and lowers the tip but keeps the lobes' height, so copies of different size stay aligned
// and the larger one shows as a rim.
void HeartShape(const Pen& p, float grow, const Color& c) {
    const float s = 1 + grow;
    p.Circle(-0.45f * s, -0.3f, 0.5f * s, c);
    p.Circle(0.45f * s, -0.3f, 0.5f * s, c);
    p.Poly({{-0.94f * s, -0.2f}, {0, -0.3f}, {0.94f * s, -0.2f}, {0, 0.9f * s}}, c);
}

void Heart(const Pen& p) {
    Pen shadow = p;
    // The centre is in screen units, so the unit offset is multiplied by the radius.
    shadow.centre += Vec2{0.06f, 0.1f} * p.radius;
    HeartShape(shadow, 0.05f, kShadow);
    // The dark copy's tip reaches 0.9 * 1.08 = 0.972 and the red one's 0.9 * 0.98 = 0.882, which
    // leaves a rim of 0.09 there.
    HeartShape(p, 0.08f, {0.36f, 0.03f, 0.05f, 1});
    HeartShape(p, -0.02f, {0.88f, 0.13f, 0.17f, 1});
    p.Circle(-0.45f, -0.42f, 0.17f, kWhite, 0.65f);
}

void Airstrike(const Pen& p) {
    const Vec2 rock{-0.3f, 0.3f};
    // The trail streams up and right from where the rock has been.
    const Vec2 along = glm::normalize(Vec2{1, -1}), across{along.y * -1, along.x};
    // Three flames side by side across the trail; the middle one is longer and yellow, the outer
    // two shorter and orange.
    for (float side : {-0.28f, 0.0f, 0.28f}) {
        Vec2 base = rock + across * side;
        Vec2 tail = base + along * (side == 0 ? 1.2f : 0.9f);
        Color fire = side == 0 ? Color{1, 0.85f, 0.3f, 0.9f} : Color{1, 0.5f, 0.12f, 0.8f};
        p.Poly({base + across * 0.12f, tail, base - across * 0.12f}, fire);
    }
    // A translucent glow, over the roots of the flames and under the rock.
    p.Circle(rock.x, rock.y, 0.62f, {1, 0.45f, 0.1f, 0.45f});
    // Factors on the rock's radius of 0.5, one per corner, to make it uneven. With seven corners,
    // a factor below about 0.62 (the cosine of 360/7 degrees) between two neighbours of 1 would
    // dent the outline inwards, and the convex fill could not draw it properly.
    std::array<float, 7> bumps{1, 0.84f, 0.95f, 0.8f, 1, 0.9f, 0.86f};
    std::vector<ImVec2> outline;
    for (std::size_t i = 0; i < bumps.size(); ++i) {
        float a = 2 * kPi * float(i) / float(bumps.size());
        outline.push_back(
            p.At(rock.x + std::cos(a) * 0.5f * bumps[i], rock.y + std::sin(a) * 0.5f * bumps[i]));
    }
    p.list->AddConvexPolyFilled(outline.data(), int(outline.size()),
                                p.Ink({0.46f, 0.38f, 0.32f, 1}));
    p.list->AddPolyline(outline.data(), int(outline.size()), p.Ink(theme::kOutline),
                        ImDrawFlags_Closed, p.Stroke());
    p.Circle(rock.x - 0.15f, rock.y - 0.15f, 0.12f, {0.7f, 0.62f, 0.55f, 1});
    p.Circle(rock.x + 0.15f, rock.y + 0.1f, 0.08f, {0.3f, 0.24f, 0.2f, 1});
}

// Corners run clockwise from the top in steps of 36 degrees. Even indices are the tips at 0.98,
// odd ones the inner corners at 0.42; StarFill relies on this order.
std::array<Vec2, 10> StarPoints(Vec2 offset) {
    std::array<Vec2, 10> points;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + kPi * float(i) / 5, r = i % 2 ? 0.42f : 0.98f;
        points[std::size_t(i)] = offset + Vec2{std::cos(a), std::sin(a)} * r;
    }
    return points;
}

// A five-pointed star is not convex: its pentagon and its five tips.
void StarFill(const Pen& p, const std::array<Vec2, 10>& s, const Color& c) {
    p.Poly({s[1], s[3], s[5], s[7], s[9]}, c);
    // (i + 9) % 10 is the corner before i, wrapped round: the top tip, 0, joins corners 9 and 1.
    for (int i = 0; i < 10; i += 2) p.Poly({s[(i + 9) % 10], s[i], s[i + 1]}, c);
}

void StarOutline(const Pen& p, const std::array<Vec2, 10>& s, const Color& c, float width) {
    std::vector<ImVec2> at;
    for (Vec2 v : s) at.push_back(p.At(v.x, v.y));
    p.list->AddPolyline(at.data(), int(at.size()), p.Ink(c), ImDrawFlags_Closed, p.Len(width));
}

void Star(const Pen& p, bool earned) {
    // Moved down a little because a star reaches 0.98 above its centre but only about 0.79 below
    // it.
    const auto star = StarPoints({0, 0.04f});
    if (!earned) {
        StarFill(p, star, {0.1f, 0.06f, 0.03f, 0.35f});
        StarOutline(p, star, {0.55f, 0.4f, 0.22f, 0.9f}, 0.07f);
        return;
    }
    StarFill(p, StarPoints({0.06f, 0.12f}), kShadow);
    StarFill(p, star, theme::kGold);
    // A translucent lighter copy, 0.08 higher than the gold one, brightens the face and leaves the
    // lower edges darker.
    StarFill(p, StarPoints({0, -0.04f}), {1, 0.9f, 0.45f, 0.55f});
    StarOutline(p, star, {0.6f, 0.32f, 0.04f, 1}, 0.08f);
}

void Lock(const Pen& p) {
    // From pi to 2 pi the arc runs from the left over the top to the right, and the next point
    // extends it into the right leg.
    p.list->PathArcTo(p.At(0, -0.15f), p.Len(0.38f), kPi, 2 * kPi, 16);
    p.list->PathLineTo(p.At(0.38f, 0.1f));
    p.list->PathStroke(p.Ink(kSteelDark), 0, p.Len(0.24f));
    // The stroke above emptied the path, so the left leg is a stroke of its own. Both legs end at
    // y 0.1, hidden under the body, which starts at -0.02.
    p.list->PathLineTo(p.At(-0.38f, 0.1f));
    p.list->PathLineTo(p.At(-0.38f, -0.15f));
    p.list->PathStroke(p.Ink(kSteelDark), 0, p.Len(0.24f));
    // The same arc at half the width, leaving 0.06 of the dark steel visible on either side.
    p.list->PathArcTo(p.At(0, -0.15f), p.Len(0.38f), kPi, 2 * kPi, 16);
    p.list->PathStroke(p.Ink(kSteel), 0, p.Len(0.12f));
    p.Box({-0.66f, -0.02f}, {0.66f, 0.88f}, theme::kOutline, 0.16f);
    p.Box({-0.58f, 0.04f}, {0.58f, 0.8f}, {0.9f, 0.68f, 0.2f, 1}, 0.12f);
    p.Box({-0.58f, 0.04f}, {0.58f, 0.3f}, {1, 0.82f, 0.4f, 1}, 0.12f);
    p.Circle(0, 0.36f, 0.13f, theme::kOutline);
    p.Poly({{-0.07f, 0.4f}, {0.07f, 0.4f}, {0.1f, 0.66f}, {-0.1f, 0.66f}}, theme::kOutline);
}

void Play(const Pen& p) {
    p.Poly({{-0.45f, -0.7f}, {0.75f, 0}, {-0.45f, 0.7f}}, kWhite);
    p.Outline({{-0.45f, -0.7f}, {0.75f, 0}, {-0.45f, 0.7f}}, theme::kOutline, 0.08f);
}

void Pause(const Pen& p) {
    // x is a bar's left edge: the white bars span -0.42 to -0.18 and 0.18 to 0.42, symmetrical
    // about the centre.
    for (float x : {-0.42f, 0.18f}) {
        p.Box({x - 0.04f, -0.74f}, {x + 0.28f, 0.74f}, theme::kOutline, 0.1f);
        p.Box({x, -0.68f}, {x + 0.24f, 0.68f}, kWhite, 0.08f);
    }
}

void Speed(const Pen& p) {
    // The arrows span -0.85 to -0.05 and 0 to 0.8, so they do not overlap.
    for (float x : {-0.85f, 0.0f}) {
        p.Poly({{x, -0.62f}, {x + 0.8f, 0}, {x, 0.62f}}, kWhite);
        p.Outline({{x, -0.62f}, {x + 0.8f, 0}, {x, 0.62f}}, theme::kOutline, 0.07f);
    }
}

void Build(const Pen& p) {
    // The wider, slightly longer dark line shows as a border round the handle; the head is painted
    // later and covers the upper end.
    p.Line({-0.62f, 0.72f}, {0.22f, -0.12f}, theme::kOutline, 0.3f);
    p.Line({-0.6f, 0.7f}, {0.2f, -0.1f}, {0.62f, 0.4f, 0.2f, 1}, 0.2f);
    const std::initializer_list<Vec2> head{
        {0.02f, -0.78f}, {0.78f, -0.02f}, {0.5f, 0.26f}, {-0.26f, -0.5f}};
    p.Poly(head, kSteel);
    p.Outline(head, theme::kOutline, 0.07f);
}

void Skull(const Pen& p) {
    const Color bone{0.94f, 0.9f, 0.8f, 1};
    // Both dark shapes come before both bone ones; finishing the cranium first would leave the
    // jaw's dark edge running across the face.
    p.Circle(0, -0.12f, 0.76f, theme::kOutline);
    p.Box({-0.42f, 0.2f}, {0.42f, 0.86f}, theme::kOutline, 0.16f);
    p.Circle(0, -0.12f, 0.68f, bone);
    p.Box({-0.35f, 0.2f}, {0.35f, 0.79f}, bone, 0.12f);
    p.Circle(-0.28f, -0.08f, 0.19f, theme::kOutline);
    p.Circle(0.28f, -0.08f, 0.19f, theme::kOutline);
    p.Poly({{0, 0.14f}, {0.1f, 0.32f}, {-0.1f, 0.32f}}, theme::kOutline);
    for (float x : {-0.16f, 0.0f, 0.16f}) p.Line({x, 0.55f}, {x, 0.8f}, theme::kOutline, 0.06f);
}

void Sword(const Pen& p) {
    p.Line({-0.42f, 0.42f}, {0.72f, -0.72f}, theme::kOutline, 0.28f);
    p.Line({-0.42f, 0.42f}, {0.7f, -0.7f}, kSteel, 0.18f);
    // The guard crosses the blade at a right angle, and the grip then continues the blade's line
    // down to the pommel.
    p.Line({-0.62f, 0.12f}, {-0.12f, 0.62f}, theme::kGoldDark, 0.16f);
    p.Line({-0.42f, 0.42f}, {-0.72f, 0.72f}, {0.5f, 0.3f, 0.14f, 1}, 0.16f);
    p.Circle(-0.78f, 0.78f, 0.12f, theme::kGold);
}

// Full discs, each smaller than the one before, so only a band of each stays visible; they must go
// from large to small.
void Rings(const Pen& p) {
    const Color red{0.85f, 0.18f, 0.15f, 1};
    p.Circle(0, 0, 0.92f, theme::kOutline);
    p.Circle(0, 0, 0.84f, red);
    p.Circle(0, 0, 0.6f, kWhite);
    p.Circle(0, 0, 0.38f, red);
    p.Circle(0, 0, 0.16f, kWhite);
}

void Hourglass(const Pen& p) {
    const Color sand{0.98f, 0.8f, 0.35f, 1}, glass{0.85f, 0.93f, 1, 0.6f};
    p.Poly({{-0.55f, -0.72f}, {0.55f, -0.72f}, {0, 0}}, glass);
    p.Poly({{0, 0}, {0.55f, 0.72f}, {-0.55f, 0.72f}}, glass);
    p.Poly({{-0.3f, -0.38f}, {0.3f, -0.38f}, {0, 0}}, sand);
    p.Poly({{0, 0.3f}, {0.45f, 0.72f}, {-0.45f, 0.72f}}, sand);
    // The corners go top left, top right, bottom left, bottom right, so the two long edges cross
    // at the centre and one closed line outlines both bulbs.
    p.Outline({{-0.55f, -0.72f}, {0.55f, -0.72f}, {-0.55f, 0.72f}, {0.55f, 0.72f}}, theme::kOutline,
              0.07f);
    // The wooden caps come last to cover the flat ends of the glass and its outline.
    p.Box({-0.7f, -0.92f}, {0.7f, -0.7f}, theme::kWood, 0.06f);
    p.Box({-0.7f, 0.7f}, {0.7f, 0.92f}, theme::kWood, 0.06f);
}

void Badge(const Pen& p) {
    p.Circle(0, 0, 0.92f, theme::kOutline);
    p.Circle(0, 0, 0.82f, {0.9f, 0.15f, 0.12f, 1});
    p.Box({-0.11f, -0.6f}, {0.11f, 0.2f}, kWhite, 0.08f);
    p.Circle(0, 0.45f, 0.13f, kWhite);
}

enum class Icon {
    None,
    Coin,
    Gem,
    Heart,
    Airstrike,
    Star,
    StarEmpty,
    Lock,
    Play,
    Pause,
    Speed,
    Build,
    Enemy,
    Damage,
    Radius,
    Time,
    Notification
};

// Matching is exact and case-sensitive after one trailing "_icon" is removed: "coin_icon" and
// "coin" both give Icon::Coin. A name that is nothing but the suffix is kept whole and finds no
// entry.
Icon IconNamed(std::string_view sprite) {
    constexpr std::string_view kSuffix = "_icon";
    if (sprite.size() > kSuffix.size() && sprite.ends_with(kSuffix))
        sprite.remove_suffix(kSuffix.size());
    struct Name {
        std::string_view name;
        Icon icon;
    };
    // Several names may share an icon. The strings must equal the sprite names letter for letter,
    // so correcting a spelling here alone would stop that sprite from matching.
    static constexpr Name kNames[] = {
        {"coins", Icon::Coin},
        {"coin", Icon::Coin},
        {"diamonds", Icon::Gem},
        {"diamond", Icon::Gem},
        {"lifes", Icon::Heart},
        {"lives", Icon::Heart},
        {"heart", Icon::Heart},
        {"airstrikes", Icon::Airstrike},
        {"airstrike", Icon::Airstrike},
        {"star", Icon::Star},
        {"star_empty", Icon::StarEmpty},
        {"lock", Icon::Lock},
        {"play", Icon::Play},
        {"pause", Icon::Pause},
        {"speed", Icon::Speed},
        {"build", Icon::Build},
        {"enemy", Icon::Enemy},
        {"upgrade_damage", Icon::Damage},
        {"upgrade_radious", Icon::Radius},
        {"upgrade_time", Icon::Time},
        {"notification", Icon::Notification},
    };
    for (const Name& n : kNames)
        if (n.name == sprite) return n.icon;
    return Icon::None;
}

void Draw(Icon icon, const Pen& p) {
    // There is no default case: an icon added to the enum and the name table but not here would
    // count as known and yet draw nothing.
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Coin:
            return Coin(p);
        case Icon::Gem:
            return Gem(p);
        case Icon::Heart:
            return Heart(p);
        case Icon::Airstrike:
            return Airstrike(p);
        case Icon::Star:
            return Star(p, true);
        case Icon::StarEmpty:
            return Star(p, false);
        case Icon::Lock:
            return Lock(p);
        case Icon::Play:
            return Play(p);
        case Icon::Pause:
            return Pause(p);
        case Icon::Speed:
            return Speed(p);
        case Icon::Build:
            return Build(p);
        case Icon::Enemy:
            return Skull(p);
        case Icon::Damage:
            return Sword(p);
        case Icon::Radius:
            return Rings(p);
        case Icon::Time:
            return Hourglass(p);
        case Icon::Notification:
            return Badge(p);
    }
}

}  // namespace

// Uses the same lookup as PaintIcon, so the two agree on which names are known.
bool IsDrawnIcon(std::string_view sprite) {
    return IconNamed(sprite) != Icon::None;
}

// The result says whether the name is known, not whether anything was painted.
bool PaintIcon(ImDrawList* list, std::string_view sprite, const ScreenRect& rect, const Color& tint,
               float alpha) {
    Icon icon = IconNamed(sprite);
    if (icon == Icon::None) return false;
    // Half the shorter side: a 60 by 40 rectangle gives radius 20, and the icon stays square in
    // the middle.
    float radius = std::min(rect.width(), rect.height()) / 2;
    // Too small or too faint to see, but still a known icon, so the answer remains true.
    if (radius < 1 || tint.a * alpha <= 0.003f) return true;
    Draw(icon, {list, rect.center(), radius, tint, alpha});
    return true;
}

}  // namespace ww
