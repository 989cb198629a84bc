/*
 * Builds viewer-facing quads from a view's right and up axes, and converts heights and points
 * between world, screen and window units. Billboard and Bar both end in Rectangle, which fixes the
 * corner order of a Quad. BarWidthMemory is the one piece that keeps state between calls.
 */
#include "platform/render/billboard.h"

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

// How far a bar's fill sits in front of its backing, in world units: enough
// for a 24-bit depth buffer at battle distances, too little to see.
constexpr float kFillLift = 0.02f;

Quad Rectangle(const Vec3& bottomLeft, float width, float height, const ViewAxes& view) {
    Vec3 across = view.right * width;
    Vec3 rise = view.up * height;
    return {bottomLeft, bottomLeft + across, bottomLeft + across + rise, bottomLeft + rise};
}

}  // namespace

ViewAxes ViewAxes::FromRotation(const Quat& rotation) {
    return {rotation * kRight, rotation * kUp, rotation * kForward};
}

Quad Billboard(const Vec3& center, Vec2 size, const ViewAxes& view) {
    Vec3 bottomLeft = center - view.right * (size.x * 0.5f) - view.up * (size.y * 0.5f);
    return Rectangle(bottomLeft, size.x, size.y, view);
}

BarQuads Bar(const Vec3& anchor, float fullWidth, float fillWidth, float height, float border,
             const ViewAxes& view) {
    BarQuads bar;
    // std::clamp needs an upper bound no lower than 0, so a negative full width is raised first.
    fullWidth = std::max(fullWidth, 0.0f);
    fillWidth = std::clamp(fillWidth, 0.0f, fullWidth);
    bar.backing = Billboard(anchor, {fullWidth + 2 * border, height + 2 * border}, view);
    Vec3 leftEdge = anchor - view.right * (fullWidth * 0.5f) - view.up * (height * 0.5f) -
                    view.forward * kFillLift;
    bar.fill = Rectangle(leftEdge, fillWidth, height, view);
    bar.hasFill = fillWidth > 0;
    return bar;
}

float BarWidthMemory::Observe(float width) {
    // Negated so that NaN counts as empty too. Widths 2, 1.5, 0, 1 return 2, 2, 0, 1.
    if (!(width > 0)) {
        full_ = 0;
        return 0;
    }
    full_ = std::max(full_, width);
    return full_;
}

float ProjectedHeight(float worldHeight, float depth, float fieldOfViewDegrees,
                      float screenHeight) {
    if (!(depth > 0)) return 0;
    float tanHalf = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    if (!(tanHalf > 0)) return 0;
    // The view is 2 * depth * tanHalf units tall at this depth: 1 unit at depth 10, 90 degrees and
    // 1000 pixels gives 1 / 20 * 1000 = 50.
    return worldHeight / (2 * depth * tanHalf) * screenHeight;
}

Vec2 ScreenToWindowPoint(Vec2 screenPoint, Vec2 screenSize, Vec2 windowSize) {
    Vec2 scale{screenSize.x > 0 ? windowSize.x / screenSize.x : 1,
               screenSize.y > 0 ? windowSize.y / screenSize.y : 1};
    // Scaled before the flip, because windowSize.y is in window points: y 300 of 1200 in a
    // 600-point window becomes 600 - 150 = 450.
    return {screenPoint.x * scale.x, windowSize.y - screenPoint.y * scale.y};
}

}  // namespace ww
