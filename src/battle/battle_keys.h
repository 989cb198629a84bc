#pragma once
// Keyboard and game-controller play in a battle. Once per frame it reads the
// input model (platform/input/input.h) and presses the same buttons the
// player taps, so a key does exactly what its button does, and only while
// that button can be operated (shown and interactable). Being input, keys
// and controller buttons are journalled and replayed like taps.
//
//   action                 keys              controller
//   back out / pause       Escape            B (backs out; never pauses)
//   pause / resume         Space             Start
//   confirm / open         Return            A
//   speed 0.5x / 1x / 2x   1 / 2 / 3         left / right shoulder: slower / faster
//   build mode on / off    B                 Y
//   next build location    Tab, Down         d-pad down
//   previous location      Shift+Tab, Up     d-pad up
//   next wave early        F                 X
//   key help on / off      H, F1             Back
//
// Left/Right arrows, A/D and the d-pad's left/right belong to the camera
// ("Horizontal" axis), so locations cycle on Tab and Up/Down only.
//
// Back out (Escape), in order: the key help; a pop-up (its last button, the
// "no" of a question); the troop menu (its Return); ground placement (its
// Cancel); the pause panel (Continue); build mode (the Build button); and
// while playing, pause.
// Confirm (Return, A): the pre-battle panel's Start; the first button of a
// pop-up; Continue on the pause panel; in build mode the highlighted
// location opens as a tap on it would; in the troop menu, Buy.
// TODO(input): choosing a troop card, and the ground-placement buttons, with keys or the pad.
// Cycling locations works in build mode (and in the troop menu, where the
// next one opens straight away); the highlight ring sits on the chosen one.
//
// The window's close button reaches a battle as Input::closeRequested: the
// battle pauses (when playing) and asks whether to quit; a second close
// while the question is up quits.
#include <vector>

#include "building/buy_location.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"

namespace ww {

class GameController;

class BattleKeys : public Component {
public:
    enum class Action {
        Back,
        Pause,
        Confirm,
        Speed1,
        Speed2,
        Speed3,
        Slower,
        Faster,
        BuildMode,
        NextLocation,
        PreviousLocation,
        NextWave,
        Help,
        Count
    };

    // Scene data: the buttons the keys press and the views they read.
    Ref<Button> startBattleButton;                                      // pre-battle panel
    Ref<Button> pauseButton, speedButton, buildButton, fastWaveButton;  // playing HUD
    Ref<Button> resumeButton;                                           // pause panel
    Ref<Button> troopMenuReturn;                                        // troop menu
    Ref<Button> troopMenuBuy;                                           // troop menu
    Ref<Button> placeGroundCancel;                                      // ground placement
    Ref<UIView> helpView;       // the key help overlay, hidden at first
    Ref<GameObject> highlight;  // the ring put on the highlighted build location

    // Whether the action's key or controller button went down this frame.
    static bool Pressed(Action action);
    // Whether a battle answers the window's close button itself (it asks
    // first); false in the menus, where the window just closes.
    static bool TakesWindowClose();

    void Start() override;
    void Update() override;

    BuyLocation* highlighted() const { return highlighted_.get(); }
    bool helpShown() const;
    // The quit question is up (after a close request or the pause panel's Quit).
    bool quitAsked() const { return bool(quitQuestion_) && quitQuestion_->isVisible(); }
    // Pauses a battle in play and asks whether to quit the game.
    void AskToQuit();

private:
    void Back(GameController& battle);
    void Confirm(GameController& battle);
    void Cycle(GameController& battle, int step);
    void SetSpeed(GameController& battle, int index);
    void ToggleBuildMode(GameController& battle);
    void ToggleHelp();
    void PlaceHighlight(const GameController& battle);
    bool TroopMenuShown(const GameController& battle) const;
    bool PlacingGround(const GameController& battle) const;
    bool NodeIs(const GameController& battle, const char* node) const;
    static std::vector<BuyLocation*> Locations();
    static Popup* TopPopup();

    Ref<BuyLocation> highlighted_;
    Ref<Popup> quitQuestion_;
};

}  // namespace ww
