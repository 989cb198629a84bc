#include "app/battle_autopilot.h"

#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_flow.h"

namespace ww::app {

namespace {

const UIFlow* BattleFlow() {
    GameController* controller = GameController::instance;
    return controller ? controller->playingUI.get() : nullptr;
}

}  // namespace

void BattleAutopilot::AfterFrame() {
    const UIFlow* flow = BattleFlow();
    if (!flow) return;
    if (!started_ && flow->currentNode() == "Pre battle") {
        started_ = UI::Click("Start battle");
        if (started_) Log::Info("autopilot: battle started");
    }
    VillageLifesController* lives = VillageLifesController::instance;
    if (lives && lives->continuePopup) {
        Log::Info("autopilot: continue declined");
        lives->GoToRealGameOver();
    }
}

bool BattleAutopilot::BattleEnded() const {
    const UIFlow* flow = BattleFlow();
    return flow && (flow->currentNode() == "You won" || flow->currentNode() == "Game over");
}

}  // namespace ww::app
