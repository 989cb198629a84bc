#pragma once
// The widgets of the retained UI model. Each is a component on a GameObject,
// so game code finds "the label on the same object" and tests find widgets by
// object name. Nothing here draws: the window backend reads these fields, the
// player's (or a test's) actions come in through Click, Choose, Submit...
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_event.h"

namespace ww {

enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32;  // reference pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

// A picture by sprite name, tinted by colour; a filled image shows only the
// fillAmount part of it (progress bars, the fast-wave timer).
class Image : public Component {
public:
    enum class FillMethod { Horizontal, Vertical, Radial };

    std::string sprite;
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::Horizontal;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

private:
    float fillAmount_ = 1;
};

// Base of the widgets the player operates.
class Selectable : public Component {
public:
    bool interactable = true;
    // Whether the player can operate it now: interactable, enabled, and on an
    // active object that is not being destroyed.
    bool IsInteractable() const;
};

class Button : public Selectable {
public:
    UIEvent<> onClick;

    // The player's tap: runs the listeners in order. Returns false, running
    // nothing, when the button cannot be operated now.
    bool Click();
    // The label on this object or below it, if any.
    Text* label() const;
};

class Toggle : public Selectable {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies when the value changes
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // The player's tap: flips the value. False when it cannot be operated now.
    bool Click();

private:
    bool isOn_ = false;
};

class Slider : public Selectable {
public:
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float normalizedValue() const;

    // Values are clamped to the range (and rounded with wholeNumbers);
    // listeners hear about actual changes only.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole);
    // The player drags the handle to `value`. False when it cannot be operated now.
    bool DragTo(float value);

private:
    float Constrain(float value) const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
};

class InputField : public Selectable {
public:
    std::string text;
    int characterLimit = 0;  // 0: no limit (counted in bytes)
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    // The player types `typed` and finishes editing: the text is replaced
    // (cut to characterLimit), then onValueChanged and onEndEdit run.
    bool Submit(std::string typed);
};

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; listeners hear about actual changes only.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    // The text of the chosen option ("" with no options).
    std::string captionText() const;
    // The player picks option `index`. False when it cannot be operated now.
    bool Choose(int index);

private:
    int Constrain(int index) const;

    int value_ = 0;
};

}  // namespace ww
