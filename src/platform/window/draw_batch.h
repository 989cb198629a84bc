#pragma once
// What the 3D view draws in one frame, gathered from the render model before
// any GL call: the mesh renderers grouped by the mesh they show (each group
// one instanced draw), and loose world-space triangles for the developer's
// view (colliders, navigation mesh), solid ones first, see-through ones after.
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/physics/shapes.h"

namespace ww {

struct Mesh;

struct ColoredVertex {
    Vec3 position;
    Vec4 color;
};

// One renderer's placement and material colour.
struct MeshInstance {
    Mat4 model;
    Vec4 color;
};

// Every renderer of one mesh whose colour is opaque, or every one whose
// colour lets the scene show through (drawn blended, after the rest).
struct InstanceGroup {
    std::shared_ptr<Mesh> mesh;
    bool seeThrough = false;
    std::vector<MeshInstance> instances;
};

struct DrawBatch {
    // Only the first groupCount entries are this frame's; the rest keep their
    // storage for later frames, so a steady scene allocates nothing.
    std::vector<InstanceGroup> groups;
    std::size_t groupCount = 0;
    std::vector<ColoredVertex> solid;
    std::vector<ColoredVertex> seeThrough;

    void Clear() {
        for (std::size_t i = 0; i < groupCount; ++i) {
            groups[i].mesh.reset();
            groups[i].instances.clear();
        }
        groupCount = 0;
        solid.clear();
        seeThrough.clear();
    }
    // A new empty group at the end of this frame's.
    InstanceGroup& AddGroup(std::shared_ptr<Mesh> mesh, bool seeThroughColor) {
        if (groupCount == groups.size()) groups.emplace_back();
        InstanceGroup& group = groups[groupCount++];
        group.mesh = std::move(mesh);
        group.seeThrough = seeThroughColor;
        return group;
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
