/*
 * Holds the rules by which widget values change. The player's entry points (Click, DragTo, Submit,
 * Choose) refuse when IsInteractable is false, while the setters skip that check. Slider and
 * Dropdown pass a requested value through Constrain and store it before notifying, so a listener
 * that reads the widget sees the new value.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"

namespace ww {

void Image::SetFillAmount(float amount) {
    // std::clamp would let NaN through, so it is turned into 0 first.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !gameObject()->isBeingDestroyed();
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // A listener may destroy this button; Invoke works on its own copy of the list.
    onClick.Invoke();
    return true;
}

Text* Button::label() const {
    return GetComponentInChildren<Text>(true);
}

void Toggle::SetIsOn(bool on) {
    // Toggles that set each other to the same value stop here instead of looping.
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

float Slider::normalizedValue() const {
    // A range of no width gives 0 instead of a division by zero; 15 in 10 to 20 gives 0.5.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

float Slider::Constrain(float value) const {
    if (std::isnan(value)) value = min_;
    // The clamp comes last and so decides: in 0 to 2.5, 2.6 rounds to 3 and ends at 2.5.
    if (wholeNumbers_) value = std::round(value);
    return std::clamp(value, min_, max_);
}

void Slider::SetValue(float value) {
    float constrained = Constrain(value);
    if (constrained == value_) return;
    value_ = constrained;
    onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    // std::clamp needs min_ <= max_, so a range of 5 to 2 becomes 5 to 5.
    max_ = std::max(min, max);
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValue(value_);
}

bool Slider::DragTo(float value) {
    if (!IsInteractable()) return false;
    SetValue(value);
    return true;
}

bool InputField::Submit(std::string typed) {
    if (!IsInteractable()) return false;
    if (characterLimit > 0 && int(typed.size()) > characterLimit) typed.resize(characterLimit);
    // Unlike the setters, this notifies even when the text stays the same.
    text = std::move(typed);
    // The listeners get their own copy: one of them may rewrite `text`.
    std::string entered = text;
    onValueChanged.Invoke(entered);
    onEndEdit.Invoke(entered);
    return true;
}

int Dropdown::Constrain(int index) const {
    if (options.empty()) return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    int constrained = Constrain(index);
    if (constrained == value_) return;
    value_ = constrained;
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Constrain(index);
}

void Dropdown::ClearOptions() {
    options.clear();
    // The reset is silent: onValueChanged does not run.
    value_ = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

std::string Dropdown::captionText() const {
    if (options.empty()) return "";
    // options is public and may have shrunk since value_ was set, so the index is constrained
    // again.
    return options[std::size_t(Constrain(value_))];
}

bool Dropdown::Choose(int index) {
    if (!IsInteractable()) return false;
    SetValue(index);
    return true;
}

}  // namespace ww
