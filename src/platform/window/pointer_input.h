#pragma once
// The player's pointer on the widgets the window drew: taps and drags on the
// UI model's widgets, and the drop-down list and text editor they open. It
// reads the pointer from the input model (the left mouse button, or one
// finger at a time) once the frame's input is applied, and turns what the
// player did into "widget activated" events for the input system, which
// operates the widget and records it, so a session replays without a window.
// Taps on the 3D view are not handled here: the input system delivers them
// (pointer_events.h).
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/window/sdl_input.h"
#include "platform/window/ui_drawer.h"

namespace ww {

class PointerInput {
public:
    // Runs this frame's pointer actions against the widgets the player saw
    // last frame (`targets`, in window points). Call once a frame inside the
    // ImGui frame, after the input system applied the frame's events
    // (GameView hooks it to InputSystem::inputApplied). Does nothing while a
    // journal is replayed: the journal operates the widgets then.
    void Update(const std::vector<PointerTarget>& targets, const ScreenMapping& mapping);

    // An open drop-down list takes every press: a press anywhere closes it.
    bool capturesPointer() const { return bool(dropdown_); }
    // The text editor is open and takes the keys.
    bool editingText() const { return bool(editing_); }

private:
    void Press(const std::vector<PointerTarget>& targets, Vec2 point);
    void Release(const std::vector<PointerTarget>& targets, Vec2 point);
    void DragSlider(Vec2 point);
    void Activate(Selectable& widget, const ScreenRect& rect);
    void ShowDropdownList();
    void ShowTextEditor();
    void FinishEditing();
    void Cancel();

    static constexpr int kNoPointer = -2;
    int pointer_ = kNoPointer;  // the mouse or the finger that went down on pressed_
    Ref<Selectable> pressed_;   // the widget the pointer went down on
    ScreenRect pressedRect_;
    std::string lastSlide_;   // the value last sent for the slider being dragged
    Ref<Dropdown> dropdown_;  // whose option list is open
    ScreenRect dropdownRect_;
    Ref<InputField> editing_;  // being typed into
    ScreenRect editingRect_;
    std::string editText_;
    bool focusEditor_ = false;
};

}  // namespace ww
