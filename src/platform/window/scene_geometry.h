#pragma once
// Gathers what the 3D view shows this frame from the render model's lists
// (render.h), never from a walk of the scene: the enabled mesh renderers
// grouped by mesh, the sun and the sky. The developer's view adds every
// collider that no mesh shows, the trigger volumes and the walkable
// triangles of the navigation mesh; it alone searches the scene.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/window/draw_batch.h"

namespace ww {

class NavigationSystem;
struct Mesh;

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

// The sun and the sky the scene asks for, in linear 0..1 colours.
struct SceneLighting {
    Vec3 sunDirection{0, -1, 0};  // the way sunlight travels, of unit length
    Vec3 sunColor{1, 1, 1};       // colour times intensity
    Vec3 skyTop, skyMiddle, skyBottom;
    Vec3 cloudsLight, cloudsShadow;
};

class SceneGeometry {
public:
    explicit SceneGeometry(SceneLegend legend = {}) : legend_(std::move(legend)) {}

    // Refills `batch` from the listed renderers; the debug view adds the
    // colliders no mesh shows, the trigger volumes and the navigation mesh.
    void Collect(DrawBatch& batch, bool debugView = false);

    // The first listed Light: direction its forward, colour times intensity;
    // without one a late-afternoon sun. The first listed Skybox's colours;
    // without one a clear blue day.
    static SceneLighting Lighting();

    // The colour a material gives its mesh: "_BaseColor", else "_Color",
    // else "Color_2D6FC4E9", else light grey.
    static Color MaterialColor(const class Material* material);

private:
    void CollectRenderers(DrawBatch& batch);

    SceneLegend legend_;
    NavMeshOverlay navMesh_{legend_.strikeNavArea};
    // This frame's group of each (mesh, see-through) pair.
    std::unordered_map<const Mesh*, std::size_t> solidGroups_, seeThroughGroups_;
};

}  // namespace ww
