#include "building/build_mode_panel.h"

#include "battle/game_controller.h"

namespace ww {

void BuildModePanel::Awake() {
    enterSubscription_ =
        Subscription<>(GameController::onGoToBuildMode, [this] { SetShown(true); });
    exitSubscription_ =
        Subscription<>(GameController::onExitBuildMode, [this] { SetShown(false); });
}

// A battle opens on its pre-battle panel, never in build mode.
void BuildModePanel::Start() {
    SetShown(false);
}

void BuildModePanel::OnDestroy() {
    enterSubscription_.Reset();
    exitSubscription_.Reset();
}

void BuildModePanel::SetShown(bool shown) {
    if (panel) panel->SetActive(shown);
}

}  // namespace ww
