#include "building/buy_location.h"

#include <glm/geometric.hpp>

#include "battle/game_controller.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui_flow.h"

namespace ww {
namespace {

bool TapIgnoredInState(GameController::GameState state) {
    return state == GameController::PRE_PLAYING || state == GameController::PAUSE ||
           state == GameController::RESTART_SCREEN || state == GameController::ON_MENU;
}

// The press is over: the one finger lifted, or the mouse's left button released.
bool PointerReleased() {
    if (Input::touchSupported && Input::touchCount == 1) {
        TouchPhase phase = Input::GetTouch(0).phase;
        return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    return Input::mousePresent && Input::GetMouseButtonUp(0);
}

}  // namespace

bool BuyLocation::IsPointerOverUIObject() {
    if (Input::touchSupported && Input::touchCount == 1)
        return Input::IsPointerOverUI(Input::GetTouch(0).fingerId);
    if (Input::touchSupported && Input::touchCount >= 2) return false;
    return Input::IsPointerOverUI(Input::kMousePointer);
}

void BuyLocation::OnPointerDown() {
    GameController* battle = GameController::instance;
    if (!battle || TapIgnoredInState(battle->state) || IsPointerOverUIObject()) return;
    StartCoroutine(TapCheck());
}

Routine BuyLocation::TapCheck() {
    Vec2 pressedAt = Input::PrimaryPointerPosition();
    double pressedTime = Time::realtimeSinceStartup;
    if (IsPointerOverUIObject()) co_return;
    co_await WaitUntil([] { return PointerReleased(); });
    if (IsPointerOverUIObject()) co_return;
    double held = Time::realtimeSinceStartup - pressedTime;
    float inches = glm::length(Input::PrimaryPointerPosition() - pressedAt) / Screen::dpi;
    if (held < kTapSeconds && inches < kTapInches) ClickedOnTower();
}

void BuyLocation::ClickedOnTower() {
    GameController* battle = GameController::instance;
    if (!battle || IsPointerOverUIObject()) return;
    if (battle->state != GameController::BUILDING) battle->EnterBuildModeViaTower();
    battle->substate = GameController::BUILDING_CHOOSING_ARCHER;
    battle->state = GameController::BUILDING;
    // TODO(camera): glide to camPosition and hang the camera under
    // camRotationPivot once the camera keeper glides.
    // TODO(building): let the choice menu leave the previous location, show
    // this one's troop range, and open the choice menu.
    selected = this;
    onClickTower.Invoke();
    if (!isBuildPlaceArcherNodeActive) {
        if (battle->playingUI) battle->playingUI->GoToNode(kChoiceNode);
        isBuildPlaceArcherNodeActive = true;
    }
}

void BuyLocation::OnDestroy() {
    if (selected == this) selected = nullptr;
}

}  // namespace ww
