#include "platform/window/pointer_input.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/window/widget_painter.h"

namespace ww {
namespace {

constexpr ImGuiWindowFlags kOverlayWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

// The operable widget a target stands for: its own, or the one it is part of
// (a button's label or picture).
Selectable* WidgetOf(const PointerTarget* target) {
    if (!target || !target->object) return nullptr;
    return target->object->GetComponentInParent<Selectable>();
}

}  // namespace

bool PointerInput::TapWorld(const SceneCamera& camera, Vec2 pointer, Vec2 windowSize) {
    Vec3 origin, direction;
    camera.ScreenRay(pointer, windowSize, origin, direction);
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, hit) || !hit.gameObject()) return false;
    // A handler may destroy the object or its other components: each is looked up again.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : hit.gameObject()->components()) receivers.emplace_back(c.get());
    for (Ref<Component>& receiver : receivers)
        if (receiver) receiver->OnPointerDown();
    return true;
}

void PointerInput::Update(const std::vector<PointerTarget>& targets, const SceneCamera& camera,
                          Vec2 windowSize) {
    ShowTextEditor();
    ShowDropdownList();
    const ImGuiIO& io = ImGui::GetIO();
    Vec2 pointer{io.MousePos.x, io.MousePos.y};
    bool overInterface = io.WantCaptureMouse;  // the open list or editor
    if (io.MouseClicked[0] && !overInterface) Press(targets, pointer, camera, windowSize);
    if (auto* slider = dynamic_cast<Slider*>(pressed_.get()); slider && io.MouseDown[0])
        slider->DragTo(SliderValueAt(*slider, pressedRect_, pointer.x));
    if (io.MouseReleased[0]) Release(targets, pointer);
}

void PointerInput::Press(const std::vector<PointerTarget>& targets, Vec2 pointer,
                         const SceneCamera& camera, Vec2 windowSize) {
    // A tap outside the open list closes it and does nothing else; outside
    // the editor it ends the editing and goes on.
    if (dropdown_) {
        dropdown_.reset();
        return;
    }
    if (editing_) FinishEditing();
    const PointerTarget* target = UiDrawer::TopmostAt(targets, pointer);
    if (!target) {
        TapWorld(camera, pointer, windowSize);
        return;
    }
    pressed_ = WidgetOf(target);
    pressedRect_ = target->rect;
    if (pressed_) {
        // The widget's own rectangle, not a child's, is what a drag measures.
        for (const PointerTarget& t : targets)
            if (t.object == pressed_->gameObject()) pressedRect_ = t.rect;
    }
}

void PointerInput::Release(const std::vector<PointerTarget>& targets, Vec2 pointer) {
    Ref<Selectable> pressed = pressed_;
    pressed_.reset();
    // A tap counts when the pointer comes up on the widget it went down on.
    if (!pressed || WidgetOf(UiDrawer::TopmostAt(targets, pointer)) != pressed.get()) return;
    Activate(*pressed, pressedRect_);
}

void PointerInput::Activate(Selectable& widget, const ScreenRect& rect) {
    if (auto* button = dynamic_cast<Button*>(&widget)) {
        button->Click();
    } else if (auto* toggle = dynamic_cast<Toggle*>(&widget)) {
        toggle->Click();
    } else if (auto* dropdown = dynamic_cast<Dropdown*>(&widget)) {
        if (!dropdown->IsInteractable() || dropdown->options.empty()) return;
        dropdown_ = dropdown;
        dropdownRect_ = rect;
    } else if (auto* field = dynamic_cast<InputField*>(&widget)) {
        if (!field->IsInteractable()) return;
        editing_ = field;
        editingRect_ = rect;
        editText_ = field->text;
        focusEditor_ = true;
    }
}

void PointerInput::ShowDropdownList() {
    if (!dropdown_) return;
    ImGui::SetNextWindowPos({dropdownRect_.min.x, dropdownRect_.max.y});
    ImGui::SetNextWindowSizeConstraints({dropdownRect_.width(), 0}, {dropdownRect_.width(), 400});
    ImGui::Begin("##dropdown list", nullptr, kOverlayWindow | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::SetWindowFocus();
    int chosen = -1;
    for (int i = 0; i < int(dropdown_->options.size()); ++i) {
        ImGui::PushID(i);
        if (ImGui::Selectable(dropdown_->options[i].c_str(), i == dropdown_->value())) chosen = i;
        ImGui::PopID();
    }
    ImGui::End();
    if (chosen >= 0) {
        Ref<Dropdown> dropdown = dropdown_;
        dropdown_.reset();
        dropdown->Choose(chosen);
    }
}

void PointerInput::ShowTextEditor() {
    if (!editing_) return;
    ImGui::SetNextWindowPos({editingRect_.min.x, editingRect_.min.y});
    ImGui::SetNextWindowSize({editingRect_.width(), 0});
    ImGui::Begin("##text editor", nullptr, kOverlayWindow);
    if (focusEditor_) ImGui::SetKeyboardFocusHere();
    focusEditor_ = false;
    ImGui::SetNextItemWidth(-1);
    bool entered = ImGui::InputText("##text", &editText_, ImGuiInputTextFlags_EnterReturnsTrue);
    bool left = ImGui::IsItemDeactivated();
    ImGui::End();
    if (entered || left) FinishEditing();
}

void PointerInput::FinishEditing() {
    Ref<InputField> field = editing_;
    editing_.reset();
    if (field) field->Submit(editText_);
}

}  // namespace ww
