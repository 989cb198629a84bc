#pragma once
// The accessibility column of the settings panel: the colour-blind palette,
// UI scale, text size, reduced camera shake, reduced flashing and "toggle
// instead of hold", each applied and saved the moment it changes.
//
// Widget names: "Access palette", "Access ui scale", "Access text size",
// "Access shake", "Access flashing", "Access hold" (toggles and sliders),
// with a label each ("<name> label"); the sliders' values in "<name> value".
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ww {

class GameObject;
class Slider;
class Text;
class Toggle;

class AccessibilityPanel : public Component {
public:
    Ref<Toggle> palette, shake, flashing, hold;
    Ref<Slider> uiScale, textSize;
    Ref<Text> uiScaleValue, textSizeValue;  // "150 %"

    // Reads the saved options as the scene is built, so everything that
    // starts after it paints with them; shows them and listens once started.
    void Awake() override;
    void Start() override;
    // Shows the current options without reporting them as changes.
    void Show();
    // Takes every widget's value, then saves and applies it.
    void Apply();
};

// Builds the column under `panel`, its centre `columnX` reference pixels
// right of the panel's,
// and its keeper on `settings`.
void BuildAccessibilityColumn(GameObject* panel, GameObject* settings, float columnX);

}  // namespace ww
