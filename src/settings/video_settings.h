#pragma once
// The graphics quality slider and what battles read of it.
//
// The slider holds whole levels 0..4 (QualitySettings); its label reads
// "verylowquality", "lowquality", "medquality", "highquality" or
// "veryhighquality". The level is saved under "vq" (an integer) as soon as
// the player moves the slider. Without a saved level the slider starts from
// the device's tier (low 1, middle 2, high 3) and nothing is written.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Slider;
class Text;

class VideoSettings : public Component {
public:
    static constexpr const char* prefsKey = "vq";
    static inline int qualityLevel = 0;
    static inline Event<> onUpdateQualityLevel;

    Ref<Slider> videoSettingsSlider;
    Ref<Text> qualityText;

    void Start() override;

    // qualityLevel = the slider's value, applied to the window; saved with `save`.
    void SetVideoQuality(bool save);
    void SetVideoQualityText(int quality);
    // qualityLevel from the saved value when there is one; the window's
    // level is left alone.
    static void LoadQualitySettings();
    static int GetFoamLevel(int quality) { return quality < 3 ? 0 : 1; }
    static const char* QualityTextKey(int quality);
};

}  // namespace ww
