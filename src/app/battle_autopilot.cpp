#include "app/battle_autopilot.h"

#include <string>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/village_lifes_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_events.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/widgets.h"

namespace ww::app {

namespace {

// The continue offer's button that declines it.
constexpr int kDeclineButton = 1;

const UIFlow* BattleFlow() {
    GameController* controller = GameController::instance;
    return controller ? controller->playingUI.get() : nullptr;
}

// Presses the widget at the start of the next frame, as the player's input
// would: the press is recorded with the run and replays from its journal.
bool Press(const GameObject& widget) {
    InputSystem* input = InputSystem::Find();
    if (!input) return false;
    input->Script().AtNextFrame().ActivateWidget(PointerEvents::ObjectPath(widget));
    return true;
}

}  // namespace

void BattleAutopilot::AfterFrame() {
    const UIFlow* flow = BattleFlow();
    if (!flow) return;
    if (!started_ && flow->currentNode() == "Pre battle") {
        if (Button* start = UI::Find<Button>("Start battle");
            start && Press(*start->gameObject())) {
            started_ = true;
            Log::Info("autopilot: battle started");
        }
    }
    VillageLifesController* lives = VillageLifesController::instance;
    Popup* offer = lives ? lives->continuePopup.get() : nullptr;
    if (offer && !declined_) {
        if (Button* decline = offer->button(kDeclineButton);
            decline && Press(*decline->gameObject())) {
            declined_ = true;
            Log::Info("autopilot: continue declined");
        }
    }
}

bool BattleAutopilot::BattleEnded() const {
    const UIFlow* flow = BattleFlow();
    if (!flow || (flow->currentNode() != "You won" && flow->currentNode() != "Game over"))
        return false;
    // The victory screen credits its diamonds when its count is over: the
    // run ends with the reward in the wallet, as a player sees it.
    GameOverController* screens = GameOverController::instance;
    return !screens || !screens->isCounting();
}

}  // namespace ww::app
