/*
 * Paints colour templates onto the sky material, the sun and the ground and path meshes, either at
 * once or as a blend spread over frames. The three change calls go through StartBlend, which stops
 * a running blend before it starts the next. Blend then calls Lerp once per frame, and Lerp writes
 * the mixed colours to the materials and the light. During a blend currentTemplate holds the
 * starting colours and newTemplate the target; when it ends, the target becomes the current
 * template.
 */
#include "levels/level_colors.h"

#include <algorithm>

#include "battle/game_controller.h"
#include "levels/ground_renderer_detectors.h"
#include "levels/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/render/render.h"

namespace ww {
namespace {

// Mixes in floats, so a slow blend is not stepped by byte rounding: a channel going from 100 to
// 200 at t = 0.25 gives 125/255.
Color Mix(const Color32& from, const Color32& to, float t) {
    const Color a = ToColor(from), b = ToColor(to);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

template <class Marker>
std::vector<Ref<MeshRenderer>> RenderersMarkedBy() {
    // A marker whose object has no MeshRenderer is left out, so the list starts without null
    // entries.
    std::vector<Ref<MeshRenderer>> found;
    for (Marker* marker : FindObjectsOfType<Marker>())
        if (auto* renderer = marker->template GetComponent<MeshRenderer>())
            found.emplace_back(renderer);
    return found;
}

}  // namespace

Material* LevelColors::skybox() const {
    const auto& skies = RenderList<Skybox>::all();
    return skies.empty() ? nullptr : skies.front()->material.get();
}

void LevelColors::ChangeToWar() {
    StartBlend(warColor, false, true);
}

void LevelColors::ChangeToPeacefull(const LevelColorsTemplate& colors) {
    StartBlend(colors, false, true);
}

void LevelColors::Change(const LevelColorsTemplate& colors) {
    StartBlend(colors, true, true);
}

void LevelColors::Lerp(const LevelColorsTemplate& from, const LevelColorsTemplate& to, float i,
                       bool changeGroundColor, bool changeSkyColor) {
    i = std::clamp(i, 0.0f, 1.0f);
    if (changeSkyColor) {
        if (Material* sky = skybox()) {
            sky->SetColor(Skybox::kSkyTop, Mix(from.skyTopColor, to.skyTopColor, i));
            sky->SetColor(Skybox::kSkyMiddle, Mix(from.skyMedColor, to.skyMedColor, i));
            sky->SetColor(Skybox::kSkyBottom, Mix(from.skyBotColor, to.skyBotColor, i));
            sky->SetColor(Skybox::kCloudsLight, Mix(from.cloudsColor, to.cloudsColor, i));
            sky->SetColor(Skybox::kCloudsShadow,
                          Mix(from.cloudShadowsColor, to.cloudShadowsColor, i));
        }
        if (sun) sun->color = Mix(from.sunLightColor, to.sunLightColor, i);
    }
    if (changeGroundColor) {
        PaintShared(groundRenderers, groundBlock_, Mix(from.groundColor, to.groundColor, i));
        PaintShared(groundPathRenderers, pathBlock_, Mix(from.pathColor, to.pathColor, i));
    }
}

void LevelColors::GetCurrentColors() {
    auxTemplate.groundColor = currentTemplate.groundColor;
    auxTemplate.pathColor = currentTemplate.pathColor;
    if (const Material* sky = skybox()) {
        auxTemplate.skyTopColor = ToColor32(sky->GetColor(Skybox::kSkyTop));
        auxTemplate.skyMedColor = ToColor32(sky->GetColor(Skybox::kSkyMiddle));
        auxTemplate.skyBotColor = ToColor32(sky->GetColor(Skybox::kSkyBottom));
        auxTemplate.cloudsColor = ToColor32(sky->GetColor(Skybox::kCloudsLight));
        auxTemplate.cloudShadowsColor = ToColor32(sky->GetColor(Skybox::kCloudsShadow));
    }
    if (sun) auxTemplate.sunLightColor = ToColor32(sun->color);
    currentTemplate = auxTemplate;
}

void LevelColors::StartBlend(const LevelColorsTemplate& target, bool changeGroundColor,
                             bool changeSkyColor) {
    // A stopped Blend never reaches its closing lines, so currentTemplate would still hold the old
    // starting colours and the sky would jump back to them. GetCurrentColors replaces them first;
    // isChanging stays set for the blend that follows.
    if (isChanging) {
        // What is on screen is where the new blend starts.
        StopCoroutine(blend_);
        GetCurrentColors();
    }
    blend_ = StartCoroutine(Blend(target, changeGroundColor, changeSkyColor));
}

// The target is taken by value because the coroutine goes on after the caller's reference may have
// ended.
Routine LevelColors::Blend(LevelColorsTemplate target, bool changeGroundColor,
                           bool changeSkyColor) {
    newTemplate = target;
    isChanging = true;
    // The first pass paints the starting colours at t = 0. With frames of 0.25 s the passes use 0,
    // 0.25, 0.5 and 0.75, and the loop ends at 1 without painting it.
    for (float t = 0; t < 1; t += Time::deltaTime / kBlendSeconds) {
        Lerp(currentTemplate, newTemplate, t, changeGroundColor, changeSkyColor);
        co_await NextFrame();
    }
    isChanging = false;
    currentTemplate = newTemplate;
    // Paints the exact target, which the loop stops short of.
    Lerp(newTemplate, newTemplate, 1, changeGroundColor, changeSkyColor);
}

void LevelColors::FindRenderers() {
    groundRenderers = RenderersMarkedBy<GroundRendererDetector>();
    groundPathRenderers = RenderersMarkedBy<GroundPathRendererDetector>();
}

void LevelColors::PaintShared(const std::vector<Ref<MeshRenderer>>& renderers,
                              std::shared_ptr<Material>& block, const Color& color) {
    // The first live renderer supplies the copy that becomes the shared material, and later calls
    // reuse that copy. With no live renderer and no earlier copy there is nothing to paint.
    for (const Ref<MeshRenderer>& renderer : renderers) {
        if (!renderer) continue;
        if (!block) block = std::make_shared<Material>(*renderer->material);
        renderer->material = block;
    }
    if (block) block->SetColor(kBaseColor, color);
}

void LevelColors::Awake() {
    instance = this;
}

void LevelColors::Start() {
    // Only a battle knows its level; elsewhere the scene's colours stay as
    // built until a change is asked for.
    GameController* controller = GameController::instance;
    if (!controller) return;
    if (autoSearchForRenderers) FindRenderers();
    if (!controller->level || !controller->level->colors) return;
    currentTemplate = *controller->level->colors;
    Lerp(currentTemplate, currentTemplate, 1, true, true);
}

void LevelColors::OnDestroy() {
    // Another painter may have taken over the instance since; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

}  // namespace ww
