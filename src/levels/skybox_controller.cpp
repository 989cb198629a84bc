/*
 * Rewrites three colours of the sky's material each time a scene load is reported, from the
 * subscription made in Awake until OnDestroy ends it.
 */
#include "levels/skybox_controller.h"

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace ww {

Material* SkyboxController::SkyMaterial() const {
    // An assigned skybox decides the result even if its material is null; the list is not tried
    // then.
    if (skybox) return skybox->material.get();
    const auto& skies = RenderList<Skybox>::all();
    return skies.empty() ? nullptr : skies.front()->material.get();
}

void SkyboxController::ResetSkyboxColors() {
    Material* sky = SkyMaterial();
    if (!sky) return;
    sky->SetColor(Skybox::kSkyTop, ToColor(safeSky));
    sky->SetColor(Skybox::kCloudsLight, ToColor(safeCloudsLight));
    sky->SetColor(Skybox::kCloudsShadow, ToColor(safeClouds));
}

void SkyboxController::Awake() {
    instance = this;
    sceneLoaded_ =
        Subscription<const std::string&>(Engine::current().scenes().sceneLoaded,
                                         [this](const std::string&) { ResetSkyboxColors(); });
}

void SkyboxController::OnDestroy() {
    sceneLoaded_.Reset();
    // Awake overwrites the pointer, so an older keeper must not clear a newer one's.
    if (instance == this) instance = nullptr;
}

}  // namespace ww
