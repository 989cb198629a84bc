#pragma once
// Geometry for what floats in the world and turns to face the viewer: life
// and reload bars, markers, particle sprites, and where a 3D text lands on
// the screen. Plain math with no drawing API, so tests can check it headless;
// the window turns the results into triangles and text.
#include <array>

#include "platform/engine/math.h"

namespace ww {

// The viewer's axes in world space: a billboard lies in the plane of `right`
// and `up`, so its face looks straight back along `forward`.
struct ViewAxes {
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Vec3 forward{0, 0, 1};

    // The axes of a camera turned by `rotation` (it looks along its +z).
    static ViewAxes FromRotation(const Quat& rotation);
};

// Four corners, counter-clockwise as the viewer sees them: bottom-left,
// bottom-right, top-right, top-left.
using Quad = std::array<Vec3, 4>;

// A rectangle of `size` (width along right, height along up) centred on `center`.
Quad Billboard(const Vec3& center, Vec2 size, const ViewAxes& view);

// A bar whose fill shrinks towards its left edge: the backing keeps the full
// width centred on the anchor, the fill starts at the backing's left edge and
// sits a hair nearer the viewer so the two never fight for the same pixels.
struct BarQuads {
    Quad backing;
    Quad fill;
    bool hasFill = false;  // false when nothing is left to fill
};

// `fullWidth` is the bar's width when full and `fillWidth` what is left
// (clamped to [0, fullWidth]); `border` widens the backing on every side.
BarQuads Bar(const Vec3& anchor, float fullWidth, float fillWidth, float height, float border,
             const ViewAxes& view);

// The full width of a bar the game shrinks by writing its width: the widest
// width seen since the bar last read empty. A bar that empties and fills
// again (a reload, a unit taken from the pool) starts over from its new width.
class BarWidthMemory {
public:
    // Takes this frame's width and returns the full width to draw against.
    float Observe(float width);
    float fullWidth() const { return full_; }

private:
    float full_ = 0;
};

// The pixel height of something `worldHeight` units tall seen `depth` units
// in front of a camera with a vertical field of view of `fieldOfViewDegrees`,
// on a screen `screenHeight` pixels tall; 0 behind the camera.
float ProjectedHeight(float worldHeight, float depth, float fieldOfViewDegrees, float screenHeight);

// A screen point (origin bottom-left, `screenSize` pixels) in window points
// with the origin top-left (`windowSize`), as ImGui draws.
Vec2 ScreenToWindowPoint(Vec2 screenPoint, Vec2 screenSize, Vec2 windowSize);

}  // namespace ww
