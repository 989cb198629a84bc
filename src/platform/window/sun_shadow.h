#pragma once
// Where the sun's shadow map looks: an orthographic box along the sunlight
// that holds the battlefield the camera sees (the ground it looks at, out to
// kShadowDistance, and what stands on it up to kCasterHeight) and whatever
// between it and the sun can cast a shadow on it.
#include "platform/engine/math.h"
#include "platform/window/scene_camera.h"

namespace ww {

struct SunShadowView {
    static constexpr float kShadowDistance = 160;  // metres from the camera
    static constexpr float kCasterHeight = 25;     // metres above the ground
    static constexpr float kCasterReach = 120;     // metres towards the sun

    Mat4 viewProjection{1};
    float texelSize = 0.1f;  // metres one shadow-map texel spans

    // `sunDirection`: the way the light travels, of unit length.
    static SunShadowView Fit(const SceneCamera& camera, float aspect, const Vec3& sunDirection,
                             int mapSize);
    // Whether a sphere lies in the box (and may cast or take a shadow).
    bool Holds(const Vec3& center, float radius) const;
};

// The six planes of a view-projection's frustum, for culling spheres.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& viewProjection);
    bool Holds(const Vec3& center, float radius) const;
};

}  // namespace ww
