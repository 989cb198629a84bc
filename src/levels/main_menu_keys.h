#pragma once
// Keyboard and controller in the main menu (MainMenu): Return (or the
// controller's A) presses Play for the selected level, as its button does (a
// locked level does not start); Tab or Down (d-pad down) selects the next
// level, Shift+Tab or Up (d-pad up) the previous one. Left/Right stay the
// camera's.
#include "platform/engine/component.h"

namespace ww {

class MainMenuKeys : public Component {
public:
    void Update() override;
};

}  // namespace ww
