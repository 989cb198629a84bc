/*
 * Lets the keyboard and the controller play a battle through the same buttons, pop-ups and build
 * spots that taps use. Each frame Update asks Pressed about one action after another and hands
 * those that fired to a handler, which looks at what is on screen before it acts. Buttons are
 * pressed only if they can be operated, so the screen's own rules still hold. The build spot
 * picked by key is kept in highlighted_: Cycle moves it, Confirm opens it and PlaceHighlight draws
 * the ring there last, after the frame's actions have taken effect.
 */
#include "battle/battle_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/game_controller.h"
#include "building/buy_ground_troop_button.h"
#include "building/buy_location.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_flow.h"
#include "settings/key_map.h"

namespace ww {
namespace {

constexpr float kHighlightLift = 0.3f;  // over the ground, so the ring is not hidden in it

// An action may have rows in several tables; Pressed accepts a match in one of them. NextLocation,
// for example, has a remappable key, the down arrow and a controller button.
struct Binding {
    BattleKeys::Action action;
    Key key;
    bool shifted;  // only with a Shift held (false: only without)
};

// clang-format off
// The fixed keys beside the player's own (key_map.h): Shift with the key of
// the next build spot steps back, the arrows step too, F1 shows the help.
constexpr std::array kKeyBindings = {
    Binding{BattleKeys::Action::NextLocation, Key::DownArrow, false},
    Binding{BattleKeys::Action::PreviousLocation, Key::UpArrow, false},
    Binding{BattleKeys::Action::Help, Key::F1, false},
};

// The actions the player may give keys of their own, and their KeyMap slot.
struct Remappable {
    BattleKeys::Action action;
    KeyAction slot;
};
// PreviousLocation has no slot of its own, because Pressed derives it from Shift and the
// NextLocation key. Slower and Faster are missing too: they are reached from the controller alone.
constexpr std::array kRemappable = {
    Remappable{BattleKeys::Action::Back, KeyAction::Back},
    Remappable{BattleKeys::Action::Pause, KeyAction::Pause},
    Remappable{BattleKeys::Action::Confirm, KeyAction::Confirm},
    Remappable{BattleKeys::Action::Speed1, KeyAction::Speed1},
    Remappable{BattleKeys::Action::Speed2, KeyAction::Speed2},
    Remappable{BattleKeys::Action::Speed3, KeyAction::Speed3},
    Remappable{BattleKeys::Action::BuildMode, KeyAction::BuildMode},
    Remappable{BattleKeys::Action::NextLocation, KeyAction::NextLocation},
    Remappable{BattleKeys::Action::NextWave, KeyAction::NextWave},
    Remappable{BattleKeys::Action::Help, KeyAction::Help},
};

struct ButtonBinding {
    BattleKeys::Action action;
    ControllerButton button;
};

// The controller steps through the speeds with its shoulder buttons, where the keyboard picks one
// of the three directly.
constexpr std::array kControllerBindings = {
    ButtonBinding{BattleKeys::Action::Pause, ControllerButton::Start},
    ButtonBinding{BattleKeys::Action::Confirm, ControllerButton::A},
    ButtonBinding{BattleKeys::Action::Back, ControllerButton::B},
    ButtonBinding{BattleKeys::Action::Slower, ControllerButton::LeftShoulder},
    ButtonBinding{BattleKeys::Action::Faster, ControllerButton::RightShoulder},
    ButtonBinding{BattleKeys::Action::NextLocation, ControllerButton::DpadDown},
    ButtonBinding{BattleKeys::Action::PreviousLocation, ControllerButton::DpadUp},
    ButtonBinding{BattleKeys::Action::BuildMode, ControllerButton::Y},
    ButtonBinding{BattleKeys::Action::NextWave, ControllerButton::X},
    ButtonBinding{BattleKeys::Action::Help, ControllerButton::Back},
};
// clang-format on

bool ShiftHeld() {
    return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

// Presses a button as a tap would: nothing happens unless it can be operated now.
bool Press(const Ref<Button>& button) {
    return button && button->Click();
}

bool Operable(const Ref<Button>& button) {
    return button && button->IsInteractable();
}

}  // namespace

// True in the frame a key or button for the action goes down. Remappable keys count only without
// Shift; otherwise Shift with the NextLocation key would step forward and back in the same frame.
// Controller buttons ignore Shift.
bool BattleKeys::Pressed(Action action) {
    for (const Remappable& r : kRemappable)
        if (r.action == action && Input::GetKeyDown(KeyMap::KeyFor(r.slot)) && !ShiftHeld())
            return true;
    if (action == Action::PreviousLocation && ShiftHeld() &&
        Input::GetKeyDown(KeyMap::KeyFor(KeyAction::NextLocation)))
        return true;
    for (const Binding& b : kKeyBindings)
        if (b.action == action && Input::GetKeyDown(b.key) && b.shifted == ShiftHeld()) return true;
    for (const ButtonBinding& b : kControllerBindings)
        if (b.action == action && Input::GetControllerButtonDown(b.button)) return true;
    return false;
}

// Update answers a close request during a battle, with a question first.
bool BattleKeys::TakesWindowClose() {
    return GameController::instance != nullptr;
}

// Both stay hidden until a key calls for them.
void BattleKeys::Start() {
    if (helpView) helpView->Hide(false);
    if (highlight) highlight->SetActive(false);
}

void BattleKeys::Update() {
    GameController* battle = GameController::instance;
    // While KeyMap is busy no action is read, and the highlight stays as it was.
    if (!battle || KeyMap::Busy()) return;
    if (Input::closeRequested) {
        // The first request to close brings up the question; another one while it is still being
        // asked quits.
        if (quitAsked())
            battle->QuitGame();
        else
            AskToQuit();
    }
    if (Pressed(Action::Help)) ToggleHelp();
    if (Pressed(Action::Back)) Back(*battle);
    if (Pressed(Action::Pause)) {
        // One key both pauses and resumes: when the pause button cannot be operated, Press returns
        // false and the resume button gets its turn.
        if (!Press(pauseButton)) Press(resumeButton);
    }
    if (Pressed(Action::Confirm)) Confirm(*battle);
    if (Pressed(Action::Speed1)) SetSpeed(*battle, 0);
    if (Pressed(Action::Speed2)) SetSpeed(*battle, 1);
    if (Pressed(Action::Speed3)) SetSpeed(*battle, 2);
    // May ask for -1 or 3 at the ends of the range; SetSpeed clamps the index.
    if (Pressed(Action::Slower)) SetSpeed(*battle, battle->currentSpeedIndex() - 1);
    if (Pressed(Action::Faster)) SetSpeed(*battle, battle->currentSpeedIndex() + 1);
    if (Pressed(Action::BuildMode)) ToggleBuildMode(*battle);
    if (Pressed(Action::NextLocation)) Cycle(*battle, 1);
    if (Pressed(Action::PreviousLocation)) Cycle(*battle, -1);
    if (Pressed(Action::NextWave)) Press(fastWaveButton);
    PlaceHighlight(*battle);
}

// ---- what the keys do

void BattleKeys::Back(GameController& battle) {
    // Each layer handled here returns, so one press backs out of one thing only, starting with the
    // help that may lie over the rest. A later check must not be moved ahead of an earlier one, or
    // the key would act on a screen underneath.
    if (helpShown()) {
        helpView->Hide();
        return;
    }
    if (Popup* popup = TopPopup()) {
        // The battle's own pop-up is closed through the controller that holds it. Others have
        // their last button clicked, while Confirm clicks the first; with a single button both
        // keys do the same.
        if (popup == battle.popup.get())
            battle.ClosePopup();
        else if (popup->buttonCount() > 0)
            popup->ClickButton(popup->buttonCount() - 1);
        return;
    }
    if (TroopMenuShown(battle)) {
        Press(troopMenuReturn);
        return;
    }
    if (PlacingGround(battle)) {
        Press(placeGroundCancel);
        return;
    }
    if (Press(resumeButton)) return;
    // The controller's B only backs out; pausing from play is Escape's and Start's.
    bool escape = Input::GetKeyDown(Key::Escape);
    if (battle.state == GameController::BUILDING) {
        Press(buildButton);
    } else if (battle.state == GameController::PLAYING && escape) {
        Press(pauseButton);
    }
}

void BattleKeys::Confirm(GameController& battle) {
    // A visible pop-up takes the key even if it has no buttons, so that nothing behind it is
    // confirmed.
    if (Popup* popup = TopPopup()) {
        if (popup->buttonCount() > 0) popup->ClickButton(0);
        return;
    }
    // The second button is tried only if the first could not be pressed, so one key press never
    // works both.
    if (Press(startBattleButton) || Press(resumeButton)) return;
    if (TroopMenuShown(battle)) {
        Press(troopMenuBuy);
        return;
    }
    BuyLocation* location = highlighted_.get();
    // The highlight may outlast the screen it was chosen on, so the build screen is checked again
    // before the spot is opened.
    if (location && battle.state == GameController::BUILDING &&
        battle.substate == GameController::BUILDING_MAIN && NodeIs(battle, "Game"))
        location->Select();
}

void BattleKeys::Cycle(GameController& battle, int step) {
    // Stepping is for the build screen and the troop menu; a pop-up or the placing of a ground
    // troop blocks it.
    if (battle.state != GameController::BUILDING || PlacingGround(battle) || TopPopup()) return;
    const bool inMenu = TroopMenuShown(battle);
    if (!inMenu && (battle.substate != GameController::BUILDING_MAIN || !NodeIs(battle, "Game")))
        return;
    std::vector<BuyLocation*> locations = Locations();
    // Also keeps the modulo below from dividing by zero.
    if (locations.empty()) return;
    // In the troop menu the step starts from the spot whose menu is open, which a tap may have
    // chosen without moving the highlight.
    BuyLocation* from =
        inMenu && BuyLocation::selected ? BuyLocation::selected : highlighted_.get();
    auto at = std::find(locations.begin(), locations.end(), from);
    int count = int(locations.size());
    // With no current spot, forward begins at the first and backward at the last. Otherwise the
    // index wraps round; count is added because % keeps the sign in C++. Of 5 spots, stepping back
    // from 0 gives -1 % 5 = -1, then 4.
    int index = at == locations.end()
                    ? (step > 0 ? 0 : count - 1)
                    : ((int(at - locations.begin()) + step) % count + count) % count;
    highlighted_ = locations[std::size_t(index)];
    // In the troop menu the next location opens at once, as a tap on it would.
    if (inMenu) highlighted_->Select();
}

void BattleKeys::SetSpeed(GameController& battle, int index) {
    // The keys follow the speed button: when it cannot be operated, the speed stays as it is.
    if (!Operable(speedButton)) return;
    index = std::clamp(index, 0, 2);
    // Slower at the lowest speed clamps back to the current index and so changes nothing.
    if (index != battle.currentSpeedIndex()) battle.SetTimeScale(index);
}

void BattleKeys::ToggleBuildMode(GameController& battle) {
    // From the troop menu the key goes all the way back to play.
    if (TroopMenuShown(battle)) Press(troopMenuReturn);
    Press(buildButton);
}

void BattleKeys::ToggleHelp() {
    if (!helpView) return;
    if (helpShown())
        helpView->Hide();
    else
        helpView->Show();
}

void BattleKeys::AskToQuit() {
    GameController* battle = GameController::instance;
    if (!battle) return;
    // Running play is paused first, before the question comes up.
    if (battle->state == GameController::PLAYING) Press(pauseButton);
    battle->ShowQuitPopup();
    // Read after the call above, so that the pop-up remembered is the question's.
    quitQuestion_ = battle->popup;
}

// ---- what the keys read

bool BattleKeys::helpShown() const {
    return helpView && helpView->isVisible();
}

bool BattleKeys::NodeIs(const GameController& battle, const char* node) const {
    return battle.playingUI && battle.playingUI->currentNode() == node;
}

bool BattleKeys::TroopMenuShown(const GameController& battle) const {
    return NodeIs(battle, BuyLocation::kChoiceNode.c_str());
}

bool BattleKeys::PlacingGround(const GameController& battle) const {
    return battle.substate == GameController::BUILDING_CHOOSING_GROUND_TROOP ||
           NodeIs(battle, BuyGroundTroopButton::kPlacementNode.c_str());
}

// The locations a tap could reach now (their tap box is on), in scene order.
std::vector<BuyLocation*> BattleKeys::Locations() {
    std::vector<BuyLocation*> all = FindObjectsOfType<BuyLocation>();
    // Spots without a tap box are dropped along with those whose box is off.
    std::erase_if(all,
                  [](BuyLocation* l) { return !l->buyCollider || !l->buyCollider->enabled(); });
    return all;
}

// The pop-up shown last, which is the one drawn on top.
Popup* BattleKeys::TopPopup() {
    Popup* top = nullptr;
    for (Popup* popup : FindObjectsOfType<Popup>())
        if (popup->isVisible()) top = popup;
    return top;
}

void BattleKeys::PlaceHighlight(const GameController& battle) {
    if (!highlight) return;
    BuyLocation* location = highlighted_.get();
    // Checked anew each frame, since a spot's tap box can be switched off while it is highlighted.
    bool shown = location && battle.state == GameController::BUILDING && !PlacingGround(battle) &&
                 location->buyCollider && location->buyCollider->enabled();
    // Switches the ring only when its state differs from the one wanted.
    if (highlight->activeSelf() != shown) highlight->SetActive(shown);
    if (!shown) return;
    highlight->transform().SetPosition(location->transform().position() +
                                       Vec3{0, kHighlightLift, 0});
}

}  // namespace ww
