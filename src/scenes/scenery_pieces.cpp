/*
 * Builds the sky, the sun and the colour painter as scene objects and reads the war palette the
 * painter needs. Each builder opens a BuildScope before it creates its object and fills in the
 * fields while that scope is still open. BuildLevelColors takes the light from its caller, so the
 * sun has to be found or made first.
 */
#include "scenes/scenery_pieces.h"

#include "levels/level_colors.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/render/render.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"

namespace ww {
namespace {

// Low and from the side, so that walls and towers cast their shade on one face.
const Vec3 kSunForward{0.35f, -1.0f, 0.45f};

void PaintSky(Material& sky, const LevelColorsTemplate& colors) {
    sky.SetColor(Skybox::kSkyTop, ToColor(colors.skyTopColor));
    sky.SetColor(Skybox::kSkyMiddle, ToColor(colors.skyMedColor));
    sky.SetColor(Skybox::kSkyBottom, ToColor(colors.skyBotColor));
    sky.SetColor(Skybox::kCloudsLight, ToColor(colors.cloudsColor));
    sky.SetColor(Skybox::kCloudsShadow, ToColor(colors.cloudShadowsColor));
}

}  // namespace

Skybox* BuildSkybox(const LevelColorsTemplate* colors) {
    BuildScope scope;
    auto* sky = GameObject::Create("Skybox")->AddComponent<Skybox>();
    // Without colours the material keeps the values Skybox gave it, until something else paints
    // it.
    if (colors) PaintSky(*sky->material, *colors);
    return sky;
}

Light* EnsureSun() {
    // A light already in the scene is returned as it stands; its direction is not changed.
    if (Light* light = FindObjectOfType<Light>()) return light;
    BuildScope scope;
    GameObject* sun = GameObject::Create("Sun");
    // kSunForward is about 1.15 long, so it is scaled to length 1 first.
    sun->transform().LookAt(glm::normalize(kSunForward));
    return sun->AddComponent<Light>();
}

std::optional<LevelColorsTemplate> LoadWarColors() {
    DataResult<LevelColorsData> file = LoadColorsFile(WarColorsPath());
    if (!file) {
        Log::Error(file.error);
        return std::nullopt;
    }
    return *MakeColorsTemplate(*file.value);
}

LevelColors* BuildLevelColors(Light* sun, const LevelColorsTemplate& start) {
    BuildScope scope;
    auto* painter = GameObject::Create("Level colors")->AddComponent<LevelColors>();
    painter->sun = sun;
    painter->currentTemplate = start;
    // The palette file is read again for each painter built.
    painter->warColor = LoadWarColors().value_or(start);
    return painter;
}

}  // namespace ww
