#pragma once
// The point of view the 3D view is drawn from: the main Camera component's
// (render.h) when there is one, so that what is drawn is what
// Camera::ScreenPointToRay aims through.
#include "platform/engine/math.h"

namespace ww {

struct SceneCamera {
    Vec3 position{0, 20, -20};
    Quat rotation{1, 0, 0, 0};  // looks along its +z, as the engine's transforms do
    float fieldOfView = 60;     // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500;

    // The main camera's placement and lens when there is one; else the first
    // active object tagged "MainCamera" with the default lens; else a view
    // over the origin looking down at 45 degrees.
    static SceneCamera Current();

    // World to OpenGL eye space: the world is left-handed (x right, y up, z
    // forward), GL's eye looks down -z, so the forward axis is flipped.
    Mat4 View() const;
    Mat4 Projection(float aspect) const;
};

}  // namespace ww
