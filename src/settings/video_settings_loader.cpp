/*
 * Gives the battle's water renderers the material for the current quality level, at start and
 * after each quality event.
 */
#include "settings/video_settings_loader.h"

#include "platform/render/render.h"
#include "settings/video_settings.h"

namespace ww {

void VideoSettingsLoader::Start() {
    VideoSettings::LoadQualitySettings();
    UpdateQuality();
    qualityChanged_ = VideoSettings::onUpdateQualityLevel.Subscribe([this] { UpdateQuality(); });
}

void VideoSettingsLoader::OnDestroy() {
    // The callback captures this, so it must not outlive the component; the token is still 0 if
    // Start never ran.
    if (qualityChanged_) VideoSettings::onUpdateQualityLevel.Unsubscribe(qualityChanged_);
}

void VideoSettingsLoader::UpdateQuality() {
    const auto& material = VideoSettings::qualityLevel < 2 ? waterMateriaLow : waterMaterialHigh;
    if (!material) return;
    for (const Ref<MeshRenderer>& water : waterObjects)
        if (water) water->material = material;
}

}  // namespace ww
