#pragma once
// Small builders the battle's screens share: a button placed on its parent
// with its action.
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace ww {

class Button;
class GameObject;

// A button called `name` showing `label`, anchored at `anchor` of `parent`,
// `size` reference pixels large at `position` from there, that runs `action`
// when pressed.
Button* AddButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 position, std::function<void()> action, Vec2 size);

}  // namespace ww
