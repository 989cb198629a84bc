#pragma once
// The main menu's sky keeper: after every scene load (while it lives) it puts
// the sky's top and cloud colours back to the safe ones, so the menu opens
// on a peaceful sky whatever the last scene left.
//
// The safe colours are 8-bit RGBA as authored; their alpha is 1 of 255, which
// the sky's drawer does not use.
#include <string>

#include "levels/level_colors_template.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Light;
class Material;
class Skybox;

class SkyboxController : public Component {
public:
    static inline SkyboxController* instance = nullptr;
    static constexpr Color32 safeSky{107, 208, 255, 1};
    static constexpr Color32 safeClouds{134, 172, 245, 1};
    static constexpr Color32 safeCloudsLight{255, 255, 255, 1};

    // Scene data; the sky is the first listed one when unset.
    Ref<Skybox> skybox;
    Ref<Light> sun;

    // "_SkyColor" = safe sky, "_CloudsLightColor" = safe clouds light,
    // "_CloudsShadowColor" = safe clouds.
    void ResetSkyboxColors();

    void Awake() override;
    void OnDestroy() override;

private:
    Material* SkyMaterial() const;
    Subscription<const std::string&> sceneLoaded_;
};

}  // namespace ww
