/*
 * Keeps the current accessibility options in one static copy, turns them into saved text and back,
 * and picks signal colours from them. Set passes the options through Encode and Decode, stores the
 * text and applies it; Load takes the stored text or the defaults and writes nothing. Both end in
 * Apply, which hands the UI scale to the canvas before raising onChanged, so listeners find the
 * new values in place.
 */
#include "settings/accessibility.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/services/key_value_store.h"
#include "platform/ui/layout.h"
#include "settings/saved_fields.h"

namespace ww {
namespace {

// A missing field, a word, a number too large for int or trailing characters all read as 100; a
// plain number is clamped to 100..most. With most 200, "250" gives 200, "50" gives 100 and "150x"
// gives 100.
int ReadPercent(const std::vector<std::string>& fields, std::size_t index, int most) {
    int value = AccessibilityOptions::kMinScale;
    if (index < fields.size()) {
        const std::string& text = fields[index];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars reports success for "150x" after reading 150, so the end pointer must be
        // checked too.
        if (error != std::errc() || end != text.data() + text.size())
            value = AccessibilityOptions::kMinScale;
    }
    return std::clamp(value, int(AccessibilityOptions::kMinScale), most);
}

std::string Bool(bool value) {
    return value ? "True:" : "False:";
}

// The Okabe-Ito colours, 8-bit.
constexpr Color Rgb(int r, int g, int b) {
    return {float(r) / 255, float(g) / 255, float(b) / 255, 1};
}

}  // namespace

std::string AccessibilityOptions::Encode() const {
    return Bool(colorBlindPalette) + std::to_string(uiScalePercent) + ":" +
           std::to_string(textScalePercent) + ":" + Bool(reducedShake) + Bool(reducedFlashing) +
           Bool(toggleInsteadOfHold);
}

// Fields are read by position, so the indexes must follow the order Encode writes. A new option
// belongs at the end, or texts already saved would shift.
AccessibilityOptions AccessibilityOptions::Decode(const std::string& text) {
    const std::vector<std::string> f = SavedFields(text);
    AccessibilityOptions o;
    o.colorBlindPalette = SavedBool(f, 0);
    o.uiScalePercent = ReadPercent(f, 1, kMaxUiScale);
    o.textScalePercent = ReadPercent(f, 2, kMaxTextScale);
    o.reducedShake = SavedBool(f, 3);
    o.reducedFlashing = SavedBool(f, 4);
    o.toggleInsteadOfHold = SavedBool(f, 5);
    return o;
}

void Accessibility::Set(const AccessibilityOptions& options) {
    options_ = AccessibilityOptions::Decode(options.Encode());  // clamped as a saved value is
    Services::store().SetString(prefsKey, options_.Encode());
    Apply();
}

void Accessibility::Load() {
    KeyValueStore& store = Services::store();
    options_ = store.HasKey(prefsKey) ? AccessibilityOptions::Decode(store.GetString(prefsKey))
                                      : AccessibilityOptions{};
    Apply();
}

void Accessibility::Apply() {
    Canvas::userScale = uiScale();
    if (onChanged.HasSubscribers()) onChanged.Raise();
}

Color Accessibility::SignalColor(Signal signal) {
    const bool safe = options_.colorBlindPalette;
    switch (signal) {
        case Signal::Foe:
            return safe ? Rgb(213, 94, 0) : Color::red();  // vermillion
        case Signal::Friend:
            return safe ? Rgb(0, 114, 178) : Rgb(60, 200, 80);  // blue
        case Signal::NotAffordable:
            return safe ? Rgb(230, 159, 0) : Color::red();  // orange
        case Signal::Warning:
            return safe ? Rgb(213, 94, 0) : Color::red();
        case Signal::Safe:
            break;
    }
    return safe ? Rgb(86, 180, 233) : Color{1, 0.92156863f, 0.015686275f, 1};  // sky blue
}

}  // namespace ww
