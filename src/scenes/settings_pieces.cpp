#include "scenes/settings_pieces.h"

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/render/render.h"
#include "settings/video_settings_loader.h"

namespace ww {
namespace {

// How far the sea reaches past the battlefield on every side: beyond what
// any battle viewpoint sees before the fog takes it.
constexpr float kSeaMargin = 400;
// Just above the ground's bottom, so no gap shows under the battlefield's edge.
constexpr float kSeaBelowGround = 0.05f;
constexpr int kSeaCells = 24;  // per side: enough vertices for the swell's colours

const Color kWaterLow{0.16f, 0.36f, 0.58f, 1};
const Color kWaterHigh{0.22f, 0.52f, 0.78f, 1};

// A flat grid whose vertex colours rise and fall like a swell; the quality
// chooses the material that tints it.
std::shared_ptr<Mesh> SeaMesh(Vec2 from, Vec2 to, float y) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sea";
    for (int j = 0; j <= kSeaCells; ++j) {
        for (int i = 0; i <= kSeaCells; ++i) {
            const float u = float(i) / kSeaCells, v = float(j) / kSeaCells;
            mesh->vertices.push_back(
                {from.x + (to.x - from.x) * u, y, from.y + (to.y - from.y) * v});
            const float swell = 0.92f + 0.08f * float((i * 7 + j * 13) % 5) / 4.0f;
            mesh->colors.push_back({swell, swell, std::min(1.0f, swell + 0.04f), 1});
        }
    }
    const int row = kSeaCells + 1;
    for (int j = 0; j < kSeaCells; ++j) {
        for (int i = 0; i < kSeaCells; ++i) {
            const int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(),
                                   {a, b, c, b, d, c});  // clockwise from above
        }
    }
    return mesh;
}

std::shared_ptr<Material> WaterMaterial(const char* name, const Color& color) {
    auto material = std::make_shared<Material>(name);
    material->SetColor("_BaseColor", color);
    return material;
}

}  // namespace

SettingsPanelParts BuildSettings(GameObject* canvas, Vec2 anchor, Vec2 position, Vec2 size) {
    SettingsPanelParts parts = BuildSettingsPanel(canvas);
    AddSettingsButton(canvas, parts, anchor, position, size);
    return parts;
}

void BuildBattleWater(Vec2 min, Vec2 max, float groundBottom) {
    GameObject* sea = GameObject::Create("Water");
    const Vec2 margin{kSeaMargin, kSeaMargin};
    sea->AddComponent<MeshFilter>()->mesh =
        SeaMesh(min - margin, max + margin, groundBottom + kSeaBelowGround);
    auto* renderer = sea->AddComponent<MeshRenderer>();
    auto* loader = sea->AddComponent<VideoSettingsLoader>();
    loader->waterObjects.push_back(Ref<MeshRenderer>(renderer));
    loader->waterMateriaLow = WaterMaterial("Water low", kWaterLow);
    loader->waterMaterialHigh = WaterMaterial("Water high", kWaterHigh);
    renderer->material = loader->waterMateriaLow;
}

}  // namespace ww
