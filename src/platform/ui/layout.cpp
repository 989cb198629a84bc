/*
 * Turns anchors, pivots and offsets into screen rectangles. Position and size are not stored but
 * derived from the offsets and the pivot, so changing one means reading the other first. Placing
 * an object walks its ancestors from the root down, each layout resolving against the rectangle
 * reached so far.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"

namespace ww {

void RectLayout::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = {inset, inset};
    offsetMax = {-inset, -inset};
}

void RectLayout::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectLayout::Place(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    // Set before the offsets that use it: anchor (1, 1) with size 200 x 100 gives offsets (-200,
    // -100) and (0, 0), a box in the parent's bottom-right corner.
    pivot = anchor;
    offsetMin = position - size * pivot;
    offsetMax = position + size * (Vec2{1, 1} - pivot);
}

Vec2 RectLayout::anchoredPosition() const {
    return offsetMin + (offsetMax - offsetMin) * pivot;
}

void RectLayout::SetAnchoredPosition(Vec2 position) {
    Vec2 size = sizeDelta();
    offsetMin = position - size * pivot;
    offsetMax = position + size * (Vec2{1, 1} - pivot);
}

void RectLayout::SetSizeDelta(Vec2 size) {
    Vec2 position = anchoredPosition();
    offsetMin = position - size * pivot;
    offsetMax = position + size * (Vec2{1, 1} - pivot);
}

ScreenRect RectLayout::Resolve(const ScreenRect& parent, float scale) const {
    Vec2 boxMin = parent.min + anchorMin * parent.size();
    Vec2 boxMax = parent.min + anchorMax * parent.size();
    // The anchor box is already in screen pixels, so only offsets are scaled: centre anchors in a
    // parent from 0 to 1000, offsets -50 and 50 and scale 2 give 400 to 600.
    return {boxMin + offsetMin * scale, boxMax + offsetMax * scale};
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
    // Blending in log space keeps the factor symmetric: a screen twice as wide
    // and half as high as the reference scales by 1 at a match of 0.5.
    float byWidth = std::log2(screenSize.x / referenceResolution.x);
    float byHeight = std::log2(screenSize.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float fitted = std::exp2(byWidth + (byHeight - byWidth) * match);
    if (userScale <= 1) return fitted;
    // At 1920 x 1080 with a fitted factor of 1, a user scale of 2 is held to 1.5. The outer max
    // keeps the fitted factor where this limit is lower, as on a narrow screen matched by height.
    const float most = std::min(screenSize.x / kSmallestFit.x, screenSize.y / kSmallestFit.y);
    return std::max(fitted, std::min(fitted * userScale, most));
}

ScreenPlacement ComputeScreenPlacement(const GameObject& object, Vec2 screenSize) {
    std::vector<const GameObject*> chain;  // from the object up to its root
    for (const Transform* t = &object.transform(); t; t = t->parent())
        chain.push_back(t->gameObject());

    ScreenPlacement placement{{{0, 0}, screenSize}, 1};
    bool insideCanvas = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject* node = *it;
        // The outermost canvas restarts from the full screen and skips its own RectLayout; a
        // nested canvas is placed by its layout like other nodes.
        if (!insideCanvas) {
            if (const auto* canvas = node->GetComponent<Canvas>()) {
                insideCanvas = true;
                placement = {{{0, 0}, screenSize}, canvas->ScaleFactor(screenSize)};
                continue;
            }
        }
        if (const auto* layout = node->GetComponent<RectLayout>())
            placement.rect = layout->Resolve(placement.rect, placement.scale);
    }
    return placement;
}

ScreenRect ComputeScreenRect(const GameObject& object, Vec2 screenSize) {
    return ComputeScreenPlacement(object, screenSize).rect;
}

}  // namespace ww
