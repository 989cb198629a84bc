#pragma once
// What a player can change so the game suits their eyes and hands. Every
// option is saved the moment it changes and takes effect at once, without a
// restart: readers ask for the current value each time they need it.
//
// - colour-blind palette: the colours that tell foe from friend and
//   affordable from not come from the Okabe-Ito set (told apart with any
//   common colour blindness), and every signal that was only a colour also
//   shows a mark (a crossed-out sign beside a price the wallet cannot pay);
// - UI scale 100..200 % and text size 100..150 %: the panels and the letters
//   grow; the UI never grows past what the window can show (layout.h);
// - reduced camera shake (a quarter of the strength) and reduced flashing
//   (hit blinks and the enemy counter's blink are left out, the strike's light
//   changes slowly);
// - toggle instead of hold: the ground troop's ghost follows the pointer
//   without a button held, so placing it needs taps, never a drag.
//
// Saved under "accessibility" as plain text, one field per option, each
// followed by ":": palette, UI scale, text size, reduced shake, reduced
// flashing, toggle instead of hold ("True:150:120:False:True:False:").
// Missing or damaged fields read as their defaults.
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace ww {

struct AccessibilityOptions {
    static constexpr int kMinScale = 100, kMaxUiScale = 200, kMaxTextScale = 150;

    bool colorBlindPalette = false;
    int uiScalePercent = 100;
    int textScalePercent = 100;
    bool reducedShake = false;
    bool reducedFlashing = false;
    bool toggleInsteadOfHold = false;

    bool operator==(const AccessibilityOptions&) const = default;
    std::string Encode() const;
    static AccessibilityOptions Decode(const std::string& text);
};

// The signals a colour carries; SignalColor gives the one of the current palette.
enum class Signal { Foe, Friend, NotAffordable, Warning, Safe };

class Accessibility {
public:
    static constexpr const char* prefsKey = "accessibility";

    static const AccessibilityOptions& options() { return options_; }
    // Saves and applies at once, telling onChanged's listeners.
    static void Set(const AccessibilityOptions& options);
    // Reads the saved options (defaults without the key) and applies them.
    static void Load();
    static void Reset() { options_ = {}; }
    static inline Event<> onChanged;

    static Color SignalColor(Signal signal);
    static float uiScale() { return float(options_.uiScalePercent) / 100.0f; }
    static float textScale() { return float(options_.textScalePercent) / 100.0f; }
    // What the camera shake's strength is multiplied by.
    static float shakeFactor() { return options_.reducedShake ? 0.25f : 1.0f; }

private:
    static void Apply();
    static inline AccessibilityOptions options_;
};

}  // namespace ww
