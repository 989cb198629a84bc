#pragma once
// Gathers what the 3D view shows this frame: every active mesh renderer, every
// enabled collider as a shaded volume, and the walkable triangles of the
// navigation mesh.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/draw_batch.h"

namespace ww {

class NavigationSystem;

// The navigation mesh as coloured triangles. Triangulating the mesh walks every
// tile, so the triangles are kept until the mesh changes.
class NavMeshOverlay {
public:
    explicit NavMeshOverlay(int highlightedArea = -1) : highlightedArea_(highlightedArea) {}
    void AppendTo(DrawBatch& batch);

private:
    void Rebuild(const NavigationSystem& navigation);

    const NavigationSystem* system_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<ColoredVertex> triangles_;
    int highlightedArea_;
};

// Which of the game's objects the window tells apart by colour. The window
// knows no game rules: the program fills this from the game's own layers,
// tags and navigation areas.
struct SceneLegend {
    std::string groundTag;
    std::string wallTag;
    int enemyLayer = -1;
    int strikeNavArea = -1;  // the walkable area drawn in the strike colour
};

class SceneGeometry {
public:
    explicit SceneGeometry(SceneLegend legend = {}) : legend_(std::move(legend)) {}

    // Refills `batch` from the current engine's scene; the debug view adds
    // the navigation mesh and the trigger volumes.
    void Collect(DrawBatch& batch, bool debugView = false);
    // The direction sunlight travels: the first active Light's forward, or a
    // default late-afternoon sun.
    static Vec3 SunDirection();

private:
    SceneLegend legend_;
    NavMeshOverlay navMesh_{legend_.strikeNavArea};
};

}  // namespace ww
