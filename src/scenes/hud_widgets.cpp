/*
 * Creates a button through the UI factory, then lays it out and attaches its action.
 */
#include "scenes/hud_widgets.h"

#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"

namespace ww {

Button* AddButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 position, std::function<void()> action, Vec2 size) {
    Button* button = UI::CreateButton(name, parent, label);
    button->GetComponent<RectLayout>()->Place(anchor, size, position);
    // Adds the action as a listener, moving it because the by-value parameter is not needed
    // afterwards.
    button->onClick.AddListener(std::move(action));
    return button;
}

}  // namespace ww
