#pragma once
// The player's pointer: taps and drags on the UI model's widgets, the
// drop-down list and the text editor they open, and taps on the 3D view,
// which cast a ray from the camera and tell the object hit (OnPointerDown).
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/window/scene_camera.h"
#include "platform/window/ui_drawer.h"

namespace ww {

class PointerInput {
public:
    // Runs this frame's pointer actions against the widgets the player saw
    // last frame (`targets`). Call inside the ImGui frame, before the engine step.
    void Update(const std::vector<PointerTarget>& targets, const SceneCamera& camera,
                Vec2 windowSize);

    // Casts the ray under `pointer` and calls OnPointerDown on every component
    // of the object whose collider it hits first. Returns whether it hit.
    static bool TapWorld(const SceneCamera& camera, Vec2 pointer, Vec2 windowSize);

private:
    void Press(const std::vector<PointerTarget>& targets, Vec2 pointer, const SceneCamera& camera,
               Vec2 windowSize);
    void Release(const std::vector<PointerTarget>& targets, Vec2 pointer);
    void Activate(Selectable& widget, const ScreenRect& rect);
    void ShowDropdownList();
    void ShowTextEditor();
    void FinishEditing();

    Ref<Selectable> pressed_;  // the widget the pointer went down on
    ScreenRect pressedRect_;
    Ref<Dropdown> dropdown_;  // whose option list is open
    ScreenRect dropdownRect_;
    Ref<InputField> editing_;  // being typed into
    ScreenRect editingRect_;
    std::string editText_;
    bool focusEditor_ = false;
};

}  // namespace ww
