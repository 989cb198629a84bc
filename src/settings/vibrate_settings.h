#pragma once
// Vibration on or off, saved under "vibrate" as the integer 1 or 0 the
// moment the player flips the toggle; off on a fresh install. While it is
// on, a wall's collapse shakes the controller as it shakes the camera.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ww {

class Toggle;

class VibrateSettings : public Component {
public:
    static constexpr const char* prefsKey = "vibrate";
    static inline bool vibrate = false;

    Ref<Toggle> vibrateToggle;

    // Takes the saved state without vibrating (a scene's start is no
    // moment to buzz) and listens to the toggle.
    void Start() override;

    // Reads the setting: nothing without the key; 1 switches vibration and
    // the toggle on and vibrates once; anything else switches both off.
    void CheckVideoEffects();
    // The toggle's handler: stores the new state (vibrating once when on).
    void OnChangeToogle();
};

}  // namespace ww
