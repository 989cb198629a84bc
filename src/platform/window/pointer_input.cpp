#include "platform/window/pointer_input.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/input/input.h"
#include "platform/input/input_journal.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_events.h"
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

// Operates `widget` through the input system, so that the journal has it.
void Operate(const Component& widget, std::string argument = {}) {
    InputSystem::Get().Submit(
        InputEvent::Widget(PointerEvents::ObjectPath(*widget.gameObject()), std::move(argument)));
}

// What one pointer did this frame.
struct PointerFrame {
    bool pressed = false, held = false, released = false, canceled = false;
    Vec2 pixel{0, 0};
};

PointerFrame MouseFrame() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            false, Input::mousePosition};
}

PointerFrame TouchFrame(const Touch& t) {
    PointerFrame f;
    f.pixel = t.position;
    f.pressed = t.phase == TouchPhase::Began;
    f.released = t.phase == TouchPhase::Ended;
    f.canceled = t.phase == TouchPhase::Canceled;
    f.held = !f.released && !f.canceled;
    return f;
}

}  // namespace

void PointerInput::Update(const std::vector<PointerTarget>& targets, const ScreenMapping& mapping) {
    if (InputSystem::Get().replaying()) {
        Cancel();
        return;
    }
    ShowTextEditor();
    ShowDropdownList();
    // Presses on the window's own list or editor are theirs (ImGui handles them).
    const bool overOwnWindows = ImGui::GetIO().WantCaptureMouse;

    // The pointer that went down on a widget, or a new one going down.
    auto handle = [&](int id, const PointerFrame& f) {
        Vec2 point = mapping.ToPoints(f.pixel);
        if (f.pressed && pointer_ == kNoPointer && !overOwnWindows) {
            pointer_ = id;
            Press(targets, point);
        }
        if (pointer_ != id) return;
        if (f.held || f.released) DragSlider(point);
        if (f.released) Release(targets, point);
        if (f.canceled) {
            pressed_.reset();
            pointer_ = kNoPointer;
        }
    };
    handle(Input::kMousePointer, MouseFrame());
    for (int i = 0; i < Input::touchCount; ++i) {
        Touch t = Input::GetTouch(i);
        handle(t.fingerId, TouchFrame(t));
    }
    // A pointer that is gone without a release (its window lost the mouse) lets go.
    bool present = pointer_ == Input::kMousePointer && Input::GetMouseButton(0);
    for (int i = 0; i < Input::touchCount; ++i)
        present = present || Input::GetTouch(i).fingerId == pointer_;
    if (!present) {
        pointer_ = kNoPointer;
        pressed_.reset();
    }
}

void PointerInput::Press(const std::vector<PointerTarget>& targets, Vec2 point) {
    // A tap outside the open list closes it and does nothing else; outside
    // the editor it ends the editing and goes on.
    if (dropdown_) {
        dropdown_.reset();
        return;
    }
    if (editing_) FinishEditing();
    const PointerTarget* target = UiDrawer::TopmostAt(targets, point);
    if (!target) return;  // the 3D view: the input system tapped the world
    pressed_ = WidgetOf(target);
    pressedRect_ = target->rect;
    lastSlide_.clear();
    if (pressed_) {
        // The widget's own rectangle, not a child's, is what a drag measures.
        for (const PointerTarget& t : targets)
            if (t.object == pressed_->gameObject()) pressedRect_ = t.rect;
    }
}

void PointerInput::DragSlider(Vec2 point) {
    auto* slider = dynamic_cast<Slider*>(pressed_.get());
    if (!slider) return;
    std::string value = JournalNumber(SliderValueAt(*slider, pressedRect_, point.x));
    if (value == lastSlide_) return;
    lastSlide_ = value;
    Operate(*slider, value);
}

void PointerInput::Release(const std::vector<PointerTarget>& targets, Vec2 point) {
    Ref<Selectable> pressed = pressed_;
    pressed_.reset();
    pointer_ = kNoPointer;
    // A tap counts when the pointer comes up on the widget it went down on.
    if (!pressed || WidgetOf(UiDrawer::TopmostAt(targets, point)) != pressed.get()) return;
    Activate(*pressed, pressedRect_);
}

void PointerInput::Activate(Selectable& widget, const ScreenRect& rect) {
    if (dynamic_cast<Button*>(&widget) || dynamic_cast<Toggle*>(&widget)) {
        Operate(widget);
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
        Operate(*dropdown, std::to_string(chosen));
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
    if (field) Operate(*field, editText_);
}

void PointerInput::Cancel() {
    pressed_.reset();
    dropdown_.reset();
    editing_.reset();
    pointer_ = kNoPointer;
}

}  // namespace ww
