#pragma once
// The point of view the 3D view is drawn from, shared by the renderer and the
// pointer (which casts rays through the same projection).
#include "platform/engine/math.h"

namespace ww {

struct SceneCamera {
    static constexpr float kFieldOfView = 60;  // vertical, degrees
    static constexpr float kNear = 0.1f;
    static constexpr float kFar = 500;

    Vec3 position{0, 20, -20};
    Quat rotation{1, 0, 0, 0};  // looks along its +z, as the engine's transforms do

    // The object tagged "MainCamera" when there is an active one, else a
    // view over the origin looking down at 45 degrees.
    static SceneCamera Current();

    // World to OpenGL eye space: the world is left-handed (x right, y up, z
    // forward), GL's eye looks down -z, so the forward axis is flipped.
    Mat4 View() const;
    Mat4 Projection(float aspect) const;
    // The world ray through a point in window points (origin top-left).
    void ScreenRay(Vec2 pointer, Vec2 windowSize, Vec3& origin, Vec3& direction) const;
};

}  // namespace ww
