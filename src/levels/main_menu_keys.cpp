/*
 * Maps keyboard and controller presses to the menu's level steps and its play button, checked once
 * per frame.
 */
#include "levels/main_menu_keys.h"

#include "levels/main_menu.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "settings/key_map.h"

namespace ww {
namespace {

bool ShiftHeld() {
    return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

}  // namespace

void MainMenuKeys::Update() {
    MainMenu* menu = MainMenu::instance;
    if (!menu || KeyMap::Busy()) return;
    const bool tab = Input::GetKeyDown(KeyMap::KeyFor(KeyAction::NextLocation));
    // Tests are separate, so pressing down and up in one frame runs both steps, one after the
    // other. Shift decides which way the NextLocation key goes.
    if ((tab && !ShiftHeld()) || Input::GetKeyDown(Key::DownArrow) ||
        Input::GetControllerButtonDown(ControllerButton::DpadDown))
        menu->GoToNextLevel();
    if ((tab && ShiftHeld()) || Input::GetKeyDown(Key::UpArrow) ||
        Input::GetControllerButtonDown(ControllerButton::DpadUp))
        menu->GoToPreviousLevel();
    if (Input::GetKeyDown(KeyMap::KeyFor(KeyAction::Confirm)) ||
        Input::GetControllerButtonDown(ControllerButton::A))
        if (menu->playButton) menu->playButton->Click();
}

}  // namespace ww
