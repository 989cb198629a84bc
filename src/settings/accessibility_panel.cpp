/*
 * Builds the accessibility column and keeps its widgets in step with the saved options.
 * BuildAccessibilityColumn lays out the rows and hands the widgets to a keeper component, which
 * loads the options in Awake, then shows them and starts listening in Start. After that a widget
 * change runs Apply, which gathers the widgets' values into one set of options, passes it to
 * Accessibility::Set and shows the result. Show writes to the widgets without notifying, so this
 * does not loop.
 */
#include "settings/accessibility_panel.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "settings/accessibility.h"
#include "settings/key_map.h"

namespace ww {
namespace {

constexpr Vec2 kRowSize{460, 64};
constexpr float kFirstRow = 150, kRowStep = 76;
// The sliders move in steps of 10 %.
constexpr float kStep = 10;

// Row 0 lies at 150 and row 5 at 150 + 76 * 5 = 530, as an offset from the widget's anchor on the
// panel.
Vec2 Row(int index) {
    return {0, kFirstRow + kRowStep * float(index)};
}

Text* AddLabel(const std::string& name, GameObject* parent, const std::string& key, Vec2 anchor,
               Vec2 size) {
    Text* label = UI::Create<Text>(name, parent);
    label->GetComponent<RectLayout>()->Place(anchor, size);
    label->gameObject()->AddComponent<TranslatedText>()->param = key;
    return label;
}

Toggle* AddToggleRow(GameObject* panel, float x, int row, const std::string& name,
                     const std::string& key) {
    auto* toggle = UI::Create<Toggle>(name, panel);
    toggle->GetComponent<RectLayout>()->Place({0.5f, 0}, kRowSize, Row(row) + Vec2{x, 0});
    AddLabel(name + " label", toggle->gameObject(), key, {0.45f, 0.5f}, {380, 56});
    return toggle;
}

// The slider counts in tenths of the percentage: a range of 100..200 % becomes 10..20, and whole
// numbers make each step 10 %. The text that shows the percentage is handed back through `value`,
// for Show to fill in.
Slider* AddSliderRow(GameObject* panel, float x, int row, const std::string& name,
                     const std::string& key, int most, Ref<Text>& value) {
    // The second Place replaces the one AddLabel made, which takes no offset. The label and the
    // slider share the row, at -18 and +20 from its position.
    AddLabel(name + " label", panel, key, {0.5f, 0}, {460, 34})
        ->GetComponent<RectLayout>()
        ->Place({0.5f, 0}, {460, 34}, Row(row) + Vec2{x, -18});
    auto* slider = UI::Create<Slider>(name, panel);
    slider->GetComponent<RectLayout>()->Place({0.5f, 0}, {340, 36}, Row(row) + Vec2{x - 50, 20});
    slider->SetRange(float(AccessibilityOptions::kMinScale) / kStep, float(most) / kStep);
    slider->SetWholeNumbers(true);
    value = UI::Create<Text>(name + " value", slider->gameObject());
    value->GetComponent<RectLayout>()->Place({1, 0.5f}, {110, 36}, {70, 0});
    return slider;
}

}  // namespace

// Touches no widget, so it does not depend on the column's fields being filled in yet.
void AccessibilityPanel::Awake() {
    Accessibility::Load();
    KeyMap::Load();  // the player's keys, before any key is read
}

void AccessibilityPanel::Start() {
    Show();
    // The listeners hold a Ref and test it, so a change reported once the panel is gone does
    // nothing.
    Ref<AccessibilityPanel> self(this);
    // The auto parameter lets one lambda serve both the toggles and the sliders; the reported
    // value is ignored because Apply reads the widgets itself.
    auto apply = [self](auto) {
        if (self) self->Apply();
    };
    for (Toggle* toggle : {palette.get(), shake.get(), flashing.get(), hold.get()})
        if (toggle) toggle->onValueChanged.AddListener(apply);
    for (Slider* slider : {uiScale.get(), textSize.get()})
        if (slider) slider->onValueChanged.AddListener(apply);
}

void AccessibilityPanel::Show() {
    const AccessibilityOptions& o = Accessibility::options();
    if (palette) palette->SetIsOnWithoutNotify(o.colorBlindPalette);
    if (shake) shake->SetIsOnWithoutNotify(o.reducedShake);
    if (flashing) flashing->SetIsOnWithoutNotify(o.reducedFlashing);
    if (hold) hold->SetIsOnWithoutNotify(o.toggleInsteadOfHold);
    if (uiScale) uiScale->SetValueWithoutNotify(float(o.uiScalePercent) / kStep);
    if (textSize) textSize->SetValueWithoutNotify(float(o.textScalePercent) / kStep);
    if (uiScaleValue) uiScaleValue->text = std::to_string(o.uiScalePercent) + " %";
    if (textSizeValue) textSizeValue->text = std::to_string(o.textScalePercent) + " %";
}

// Starts from the current options, so an option whose widget is unset keeps its value.
void AccessibilityPanel::Apply() {
    AccessibilityOptions o = Accessibility::options();
    if (palette) o.colorBlindPalette = palette->isOn();
    if (shake) o.reducedShake = shake->isOn();
    if (flashing) o.reducedFlashing = flashing->isOn();
    if (hold) o.toggleInsteadOfHold = hold->isOn();
    // int() cuts off the fraction, so the added half makes it round: a slider at 15 gives 150.5
    // and so 150, and a product just under 150 would still give 150.
    if (uiScale) o.uiScalePercent = int(uiScale->value() * kStep + 0.5f);
    if (textSize) o.textScalePercent = int(textSize->value() * kStep + 0.5f);
    Accessibility::Set(o);
    // Set may have clamped the values, and the "%" texts change only in Show.
    Show();
}

// Each row number must be used once, since it alone decides the row's height on the panel.
void BuildAccessibilityColumn(GameObject* panel, GameObject* settings, float columnX) {
    AddLabel("Access title", panel, "accessibility", {0.5f, 0}, {460, 50})
        ->GetComponent<RectLayout>()
        ->Place({0.5f, 0}, {460, 50}, {columnX, 100});
    auto* keeper = settings->AddComponent<AccessibilityPanel>();
    keeper->palette = AddToggleRow(panel, columnX, 0, "Access palette", "colorblindpalette");
    keeper->uiScale = AddSliderRow(panel, columnX, 1, "Access ui scale", "uiscale",
                                   AccessibilityOptions::kMaxUiScale, keeper->uiScaleValue);
    keeper->textSize = AddSliderRow(panel, columnX, 2, "Access text size", "textsize",
                                    AccessibilityOptions::kMaxTextScale, keeper->textSizeValue);
    keeper->shake = AddToggleRow(panel, columnX, 3, "Access shake", "reducedshake");
    keeper->flashing = AddToggleRow(panel, columnX, 4, "Access flashing", "reducedflashing");
    keeper->hold = AddToggleRow(panel, columnX, 5, "Access hold", "toggleinsteadofhold");
}

}  // namespace ww
