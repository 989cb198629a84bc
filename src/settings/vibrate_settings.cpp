/*
 * Keeps the saved integer, the class-wide vibrate flag and the toggle in step, loading from the
 * store and writing back when the player flips the toggle.
 */
#include "settings/vibrate_settings.h"

#include "platform/input/haptics.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/widgets.h"

namespace ww {

void VibrateSettings::Start() {
    KeyValueStore& store = Services::store();
    vibrate = store.HasKey(prefsKey) && store.GetInt(prefsKey) == 1;
    if (!vibrateToggle) return;
    // Set without notifying, and before the listener is added, so that loading neither rewrites
    // the key nor vibrates.
    vibrateToggle->SetIsOnWithoutNotify(vibrate);
    vibrateToggle->onValueChanged.AddListener([this](bool) { OnChangeToogle(); });
}

void VibrateSettings::CheckVideoEffects() {
    KeyValueStore& store = Services::store();
    if (!store.HasKey(prefsKey)) return;
    if (store.GetInt(prefsKey) == 1) {
        vibrate = true;
        if (vibrateToggle) vibrateToggle->SetIsOnWithoutNotify(true);
        Haptics::Vibrate();
    } else {
        if (vibrateToggle) vibrateToggle->SetIsOnWithoutNotify(false);
        vibrate = false;
    }
}

void VibrateSettings::OnChangeToogle() {
    // Without a toggle this counts as off, and 0 is stored.
    const bool on = vibrateToggle && vibrateToggle->isOn();
    vibrate = on;
    Services::store().SetInt(prefsKey, on ? 1 : 0);
    if (on) Haptics::Vibrate();
}

}  // namespace ww
