#pragma once
// Gathers what the 3D view shows this frame: every active mesh renderer, every
// enabled collider as a shaded volume, and the walkable triangles of the
// navigation mesh.
#include <cstdint>
#include <vector>

#include "platform/window/draw_batch.h"

namespace ww {

class NavigationSystem;

// The navigation mesh as coloured triangles. Triangulating the mesh walks every
// tile, so the triangles are kept until the mesh changes.
class NavMeshOverlay {
public:
    void AppendTo(DrawBatch& batch);

private:
    void Rebuild(const NavigationSystem& navigation);

    const NavigationSystem* system_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<ColoredVertex> triangles_;
};

class SceneGeometry {
public:
    // Refills `batch` from the current engine's scene.
    void Collect(DrawBatch& batch);
    // The direction sunlight travels: the first active Light's forward, or a
    // default late-afternoon sun.
    static Vec3 SunDirection();

private:
    NavMeshOverlay navMesh_;
};

}  // namespace ww
