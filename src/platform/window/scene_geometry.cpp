/*
 * Fills the frame's draw batch and works out its lighting. Collect empties the batch, groups the
 * renderers' instances by mesh and transparency, then, for the debug view, appends collider shapes
 * and the navigation overlay. The group indices last for one batch, while the overlay's triangles
 * are kept until the navigation system or its mesh version changes. Lighting reads the render
 * lists and touches none of that state.
 */
#include "platform/window/scene_geometry.h"

#include "platform/engine/engine.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace ww {
namespace {

constexpr float kNavMeshLift = 0.04f;  // keeps the walkable overlay above the ground it lies on
// Alpha below this makes a mesh see-through, so 0.9995 still counts as opaque and 0.99 does not.
constexpr float kSeeThroughAlpha = 0.999f;

Color ColliderColor(const Collider& collider, const SceneLegend& legend) {
    const GameObject& object = *collider.gameObject();
    // The first match wins, so a trigger stays faint blue whatever its tag or layer, and the
    // ground tag outranks the enemy layer.
    if (collider.isTrigger) return {0.5f, 0.75f, 1.0f, 0.18f};
    if (!legend.groundTag.empty() && object.CompareTag(legend.groundTag))
        return {0.36f, 0.6f, 0.3f, 1};
    if (!legend.wallTag.empty() && object.CompareTag(legend.wallTag))
        return {0.58f, 0.58f, 0.6f, 1};
    if (legend.enemyLayer >= 0 && object.layer() == legend.enemyLayer)
        return {0.82f, 0.2f, 0.18f, 1};
    return {0.78f, 0.7f, 0.52f, 1};
}

// An object that has a visible mesh is drawn by it, not by its collider.
bool DrawnByMesh(const GameObject& object) {
    // The mesh tests match those in CollectRenderers, so a renderer without triangles to draw
    // still leaves its collider visible.
    auto* renderer = object.GetComponent<MeshRenderer>();
    auto* filter = object.GetComponent<MeshFilter>();
    return renderer && renderer->enabled() && filter && filter->mesh &&
           !filter->mesh->triangles.empty();
}

// The developer's view only: the colliders are not listed anywhere else.
void AppendColliders(DrawBatch& batch, const SceneLegend& legend) {
    for (Collider* collider : FindObjectsOfType<Collider>()) {
        if (!collider->enabled() || DrawnByMesh(*collider->gameObject())) continue;
        AppendShape(batch, collider->worldShape(), ColliderColor(*collider, legend));
    }
}

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

Color SceneGeometry::MaterialColor(const Material* material) {
    if (material) {
        for (const char* property : {"_BaseColor", "_Color", "Color_2D6FC4E9"})
            if (material->HasColor(property)) return material->GetColor(property);
    }
    return {0.8f, 0.8f, 0.8f, 1};
}

void SceneGeometry::CollectRenderers(DrawBatch& batch) {
    // The indices point into the batch just cleared; one left from an earlier frame would send
    // instances to another mesh's group.
    solidGroups_.clear();
    seeThroughGroups_.clear();
    for (MeshRenderer* renderer : RenderList<MeshRenderer>::all()) {
        auto* filter = renderer->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->triangles.empty()) continue;
        Color color = MaterialColor(renderer->material.get());
        bool seeThrough = color.a < kSeeThroughAlpha;
        auto& index = seeThrough ? seeThroughGroups_ : solidGroups_;
        // The index offered is the one AddGroup is about to fill, so it is read first. A mesh
        // already present keeps its index and gains an instance: three renderers sharing a mesh,
        // all opaque, make one group of three.
        auto [at, added] = index.try_emplace(filter->mesh.get(), batch.groupCount);
        if (added) batch.AddGroup(filter->mesh, seeThrough);
        batch.groups[at->second].instances.push_back(
            {renderer->transform().localToWorldMatrix(), Vec4{color.r, color.g, color.b, color.a}});
    }
}

void NavMeshOverlay::AppendTo(DrawBatch& batch) {
    const NavigationSystem* navigation = NavigationSystem::Find();
    if (!navigation || !navigation->isBuilt()) {
        // Forgetting the system forces a rebuild once a mesh is built again, even at the same
        // address with the same version.
        system_ = nullptr;
        triangles_.clear();
        return;
    }
    if (navigation != system_ || navigation->meshVersion() != version_) Rebuild(*navigation);
    batch.solid.insert(batch.solid.end(), triangles_.begin(), triangles_.end());
}

void NavMeshOverlay::Rebuild(const NavigationSystem& navigation) {
    system_ = &navigation;
    version_ = navigation.meshVersion();
    triangles_.clear();
    NavMeshTriangulation mesh = navigation.CalculateTriangulation();
    int count = int(mesh.vertices.size());
    // A trailing incomplete triple is skipped: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // Triangles beyond the end of the area list count as area 0.
        int area = t / 3 < mesh.areas.size() ? mesh.areas[t / 3] : 0;
        Vec4 color =
            area == highlightedArea_ ? Vec4{0.72f, 0.52f, 0.3f, 1} : Vec4{0.45f, 0.5f, 0.56f, 1};
        for (int k = 0; k < 3; ++k) {
            int i = mesh.indices[t + k];
            if (i < 0 || i >= count) break;
            triangles_.push_back({mesh.vertices[i] + Vec3{0, kNavMeshLift, 0}, color});
        }
        // An index out of range stops a triangle part way. Its vertices are dropped here so that
        // later triangles stay aligned: 8 vertices shrink to 8 / 3 * 3 = 6.
        if (triangles_.size() % 3 != 0) triangles_.resize(triangles_.size() / 3 * 3);
    }
}

void SceneGeometry::Collect(DrawBatch& batch, bool debugView) {
    batch.Clear();
    CollectRenderers(batch);
    if (!debugView) return;
    AppendColliders(batch, legend_);
    navMesh_.AppendTo(batch);
}

SceneLighting SceneGeometry::Lighting() {
    SceneLighting lighting;
    const auto& lights = RenderList<Light>::all();
    if (!lights.empty()) {
        const Light& sun = *lights.front();
        lighting.sunDirection = glm::normalize(sun.transform().forward());
        lighting.sunColor = Rgb(sun.color) * sun.intensity;
    } else {
        lighting.sunDirection = glm::normalize(Vec3{0.35f, -1.0f, 0.45f});
        lighting.sunColor = {1.0f, 0.96f, 0.88f};
    }
    const auto& skies = RenderList<Skybox>::all();
    // A listed skybox without a material gets the default sky as well.
    if (!skies.empty() && skies.front()->material) {
        const Material& sky = *skies.front()->material;
        lighting.skyTop = Rgb(sky.GetColor(Skybox::kSkyTop));
        lighting.skyMiddle = Rgb(sky.GetColor(Skybox::kSkyMiddle));
        lighting.skyBottom = Rgb(sky.GetColor(Skybox::kSkyBottom));
        lighting.cloudsLight = Rgb(sky.GetColor(Skybox::kCloudsLight));
        lighting.cloudsShadow = Rgb(sky.GetColor(Skybox::kCloudsShadow));
    } else {
        lighting.skyTop = {0.27f, 0.52f, 0.86f};
        lighting.skyMiddle = {0.70f, 0.84f, 0.95f};
        lighting.skyBottom = {0.56f, 0.66f, 0.62f};
        lighting.cloudsLight = {1.0f, 1.0f, 1.0f};
        lighting.cloudsShadow = {0.70f, 0.77f, 0.87f};
    }
    return lighting;
}

}  // namespace ww
