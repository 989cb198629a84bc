/*
 * Carries the graphics quality level between the slider, the store, the render settings and any
 * subscribers. The slider is the source: Start puts the initial level into it, and SetVideoQuality
 * reads it back, publishes it in qualityLevel and applies it.
 */
#include "settings/video_settings.h"

#include <cmath>

#include "platform/render/quality.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {
namespace {

int LevelOfTier(GraphicsTier tier) {
    switch (tier) {
        case GraphicsTier::Low:
            return 1;
        case GraphicsTier::Middle:
            return 2;
        case GraphicsTier::High:
            break;
    }
    return 3;
}

}  // namespace

void VideoSettings::Start() {
    if (!videoSettingsSlider) return;
    KeyValueStore& store = Services::store();
    const int start = store.HasKey(prefsKey) ? store.GetInt(prefsKey)
                                             : LevelOfTier(QualitySettings::graphicsTier());
    // A notification would reach the slider's listener, which saves, and the device's tier would
    // then be stored as if the player had chosen it.
    videoSettingsSlider->SetValueWithoutNotify(float(start));
    SetVideoQuality(false);
    SetVideoQualityText(int(videoSettingsSlider->value()));
}

void VideoSettings::SetVideoQuality(bool save) {
    if (!videoSettingsSlider) return;
    // Rounds, so a slider value of 2.9999 gives level 3, where a cast would give 2.
    qualityLevel = int(std::lround(videoSettingsSlider->value()));
    QualitySettings::SetQualityLevel(qualityLevel);
    if (save) Services::store().SetInt(prefsKey, qualityLevel);
    // Raised last, because subscribers read qualityLevel from their callback.
    if (onUpdateQualityLevel.HasSubscribers()) onUpdateQualityLevel.Raise();
}

const char* VideoSettings::QualityTextKey(int quality) {
    switch (quality) {
        case 0:
            return "verylowquality";
        case 1:
            return "lowquality";
        case 2:
            return "medquality";
        case 3:
            return "highquality";
        // Covers 4 and also any value outside 0 to 4, negative ones included.
        default:
            return "veryhighquality";
    }
}

void VideoSettings::SetVideoQualityText(int quality) {
    if (qualityText) qualityText->text = LanguageManager::GetText(QualityTextKey(quality));
}

void VideoSettings::LoadQualitySettings() {
    KeyValueStore& store = Services::store();
    if (store.HasKey(prefsKey)) qualityLevel = store.GetInt(prefsKey);
}

}  // namespace ww
