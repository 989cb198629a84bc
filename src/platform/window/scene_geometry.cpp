#include "platform/window/scene_geometry.h"

#include "platform/engine/engine.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace ww {
namespace {

constexpr float kNavMeshLift = 0.04f;  // keeps the walkable overlay above the ground it lies on

Color MeshColor(const Material* material) {
    if (material) {
        for (const char* property : {"_Color", "Color_2D6FC4E9", "_BaseColor"})
            if (material->HasColor(property)) return material->GetColor(property);
    }
    return {0.8f, 0.8f, 0.8f, 1};
}

Color ColliderColor(const Collider& collider, const SceneLegend& legend) {
    const GameObject& object = *collider.gameObject();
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
    auto* renderer = object.GetComponent<MeshRenderer>();
    auto* filter = object.GetComponent<MeshFilter>();
    return renderer && renderer->enabled() && filter && filter->mesh &&
           !filter->mesh->triangles.empty();
}

void AppendMeshes(DrawBatch& batch) {
    for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        auto* filter = renderer->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        const Mesh& mesh = *filter->mesh;
        Mat4 toWorld = renderer->transform().localToWorldMatrix();
        Color color = MeshColor(renderer->material.get());
        auto world = [&](int i) { return Vec3(toWorld * Vec4(mesh.vertices[i], 1)); };
        int count = int(mesh.vertices.size());
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            batch.AddTriangle(world(a), world(b), world(c), color);
        }
    }
}

void AppendColliders(DrawBatch& batch, const SceneLegend& legend, bool withTriggers) {
    for (Collider* collider : FindObjectsOfType<Collider>()) {
        if (!collider->enabled() || DrawnByMesh(*collider->gameObject())) continue;
        if (collider->isTrigger && !withTriggers) continue;
        AppendShape(batch, collider->worldShape(), ColliderColor(*collider, legend));
    }
}

}  // namespace

void NavMeshOverlay::AppendTo(DrawBatch& batch) {
    const NavigationSystem* navigation = NavigationSystem::Find();
    if (!navigation || !navigation->isBuilt()) {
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
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        int area = t / 3 < mesh.areas.size() ? mesh.areas[t / 3] : 0;
        Vec4 color =
            area == highlightedArea_ ? Vec4{0.72f, 0.52f, 0.3f, 1} : Vec4{0.45f, 0.5f, 0.56f, 1};
        for (int k = 0; k < 3; ++k) {
            int i = mesh.indices[t + k];
            if (i < 0 || i >= count) break;
            triangles_.push_back({mesh.vertices[i] + Vec3{0, kNavMeshLift, 0}, color});
        }
        if (triangles_.size() % 3 != 0) triangles_.resize(triangles_.size() / 3 * 3);
    }
}

void SceneGeometry::Collect(DrawBatch& batch, bool debugView) {
    batch.Clear();
    AppendMeshes(batch);
    AppendColliders(batch, legend_, debugView);
    if (debugView) navMesh_.AppendTo(batch);
}

Vec3 SceneGeometry::SunDirection() {
    for (Light* light : FindObjectsOfType<Light>())
        if (light->enabled()) return glm::normalize(light->transform().forward());
    return glm::normalize(Vec3{0.35f, -1.0f, 0.45f});
}

}  // namespace ww
