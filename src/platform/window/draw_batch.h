#pragma once
// Triangles gathered for one frame of the 3D view, already in world space.
// Solid ones are drawn first with depth writes, see-through ones after them.
#include <vector>

#include "platform/engine/math.h"
#include "platform/physics/shapes.h"

namespace ww {

struct ColoredVertex {
    Vec3 position;
    Vec4 color;
};

struct DrawBatch {
    std::vector<ColoredVertex> solid;
    std::vector<ColoredVertex> seeThrough;

    void Clear() {
        solid.clear();
        seeThrough.clear();
    }
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
        Vec4 rgba{color.r, color.g, color.b, color.a};
        auto& into = color.a < 0.999f ? seeThrough : solid;
        into.push_back({a, rgba});
        into.push_back({b, rgba});
        into.push_back({c, rgba});
    }
};

// Adds a collider volume (box, sphere or capsule) as triangles.
void AppendShape(DrawBatch& batch, const WorldShape& shape, const Color& color);

}  // namespace ww
