/*
 * Switches the check mark on each click, with the image's active flag as the only stored state.
 */
#include "settings/button_toogle.h"

#include "platform/ui/widgets.h"

namespace ww {

void ButtonToogle::Start() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    button->onClick.AddListener([this] {
        const bool on = !isChecked();
        SetCheck(on);
        if (OnClickEvent) OnClickEvent(on);
    });
}

}  // namespace ww
