#pragma once
// The reset button's confirmation and the reset of all player data: every
// store key goes, the level records and upgrades start over, a paid removal of
// ads is kept, and the main menu is loaded again. The match statistics object
// survives with its counts (they are written back at its next save).
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/popup.h"

namespace ww {

class ResetAllData : public Component {
public:
    static constexpr const char* kPopupTemplate = "2 buttons simplier";

    Ref<Popup> popup;  // the confirmation pop-up this button opened

    // Opens the confirmation: "yes" resets everything, "no" closes it.
    void ShowWarningPopUp();
    void ClosePopUp();
    void ResetAllDataEvent();
};

}  // namespace ww
