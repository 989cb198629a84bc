#pragma once
// What a pointer's press does to the game: a tap on the 3D world tells the
// object under it (OnPointerDown), a tap on a widget operates the widget.
// The input system calls these for the events it applies; tests and bots may
// call them directly.
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace ww {

class PointerEvents {
public:
    // Casts the main camera's ray through `screenPoint` (pixels, bottom-left
    // origin) and calls OnPointerDown on every component of the object whose
    // collider it hits first (default raycast layers, triggers as the physics
    // settings say). Returns that object, or null when there is no main
    // camera or nothing is hit.
    static GameObject* TapWorld(Vec2 screenPoint);

    // An object's path: the names from its root down to it, joined by '/'
    // ("Menu canvas/Levels/Play"). Names containing '/' cannot be told apart.
    static std::string ObjectPath(const GameObject& object);
    // The object at `path`, preferring one active in the hierarchy when
    // several share it; null when none does. Objects being destroyed are skipped.
    static GameObject* FindByPath(std::string_view path);

    // Operates the widget at `path` as the player would: a Button or Toggle
    // is clicked, a Dropdown chooses option `argument` (a number), an
    // InputField is submitted `argument` as its text, a Slider is dragged to
    // `argument` (a number). Returns whether the widget took it; a missing
    // widget or a bad argument logs a warning.
    static bool ActivateWidget(std::string_view path, const std::string& argument = {});
};

}  // namespace ww
