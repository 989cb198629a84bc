#pragma once
// Layout of the widget model. Every widget object may carry a RectLayout that
// places it inside its parent's rectangle by anchors (fractions of the parent)
// and offsets (reference pixels), so the same scene fits any resolution. A root
// Canvas covers the whole screen and scales the offsets to the screen size.
//
// Screen coordinates are pixels with the origin at the top-left corner and y
// pointing down, as the window backend draws them. Anchors follow the same
// orientation: (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ww {

class GameObject;

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    bool operator==(const ScreenRect&) const = default;
};

class RectLayout : public Component {
public:
    // Corners of the anchor box inside the parent, as fractions of its size.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // Distances in reference pixels from the anchor box's corners to the
    // widget's top-left (offsetMin) and bottom-right (offsetMax) corners.
    Vec2 offsetMin{-50, -50};
    Vec2 offsetMax{50, 50};
    // The point of the widget (fractions of its own size) that anchoredPosition
    // names and that sizes grow around; also the centre of show animations.
    Vec2 pivot{0.5f, 0.5f};

    // Fills the parent, leaving `inset` reference pixels free on every side.
    void Stretch(float inset = 0);
    void SetAnchors(Vec2 min, Vec2 max);
    // Anchors the widget to one point of the parent with its pivot on the same
    // point, then places a box of `size` at `position` from there.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});

    // The pivot's distance from its reference point in the anchor box.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // The widget's size minus the anchor box's size (its size, for point anchors).
    Vec2 sizeDelta() const { return offsetMax - offsetMin; }
    void SetSizeDelta(Vec2 size);

    // This widget's rectangle inside `parent`, offsets multiplied by `scale`.
    ScreenRect Resolve(const ScreenRect& parent, float scale) const;
};

// A root of widgets: drawn over the scene in the order of sortingOrder.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Offsets and font sizes are written for this screen size.
    Vec2 referenceResolution{1920, 1080};
    // 0 scales with the screen width, 1 with its height, values between blend.
    float matchWidthOrHeight = 1;
    // The player's UI scale (1 to 2), on every canvas. It never makes the
    // screen hold less than kSmallestFit reference pixels, so a panel made for
    // the reference screen still fits: at 1280 x 720 the UI grows by 1.5 at most.
    static inline float userScale = 1;
    static constexpr Vec2 kSmallestFit{1280, 720};

    float ScaleFactor(Vec2 screenSize) const;
};

struct ScreenPlacement {
    ScreenRect rect;
    float scale = 1;  // reference pixels to screen pixels (for font sizes, borders)
};

// Where `object` lies on a screen of `screenSize` pixels. Objects without a
// RectLayout take their parent's rectangle; a Canvas with no Canvas above it
// covers the screen; objects outside any canvas are laid out at scale 1.
ScreenPlacement ComputeScreenPlacement(const GameObject& object, Vec2 screenSize);
ScreenRect ComputeScreenRect(const GameObject& object, Vec2 screenSize);

}  // namespace ww
