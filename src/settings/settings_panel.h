#pragma once
// The settings panel, one per scene: sound effects and music (each a button
// that mutes or unmutes, with a crossed-out mark while muted), vibration (a
// toggle), the graphics quality slider with its label, the accessibility
// options (accessibility_panel.h), and a close button.
//
// The settings themselves live on an always-active "Settings" object beside
// the panel, so that a scene plays with the saved choices from its first
// frame even when the panel is never opened; the panel is only their face.
//
// Widget names (for tests and the bot): "Settings" (the panel), "Settings
// open", "Settings close", "Settings sfx", "Settings sfx off", "Settings
// music", "Settings music off", "Settings vibration", "Settings quality",
// "Settings quality label".
#include "platform/engine/math.h"

namespace ww {

class Button;
class GameObject;

struct SettingsPanelParts {
    GameObject* panel = nullptr;     // hidden until opened
    GameObject* settings = nullptr;  // the always-active keeper of the choices
};

// Builds the hidden panel on `canvas` and the settings it shows.
SettingsPanelParts BuildSettingsPanel(GameObject* canvas);
// A button on `parent` that opens the panel (reading the vibration setting
// again, as the panel does whenever it opens).
Button* AddSettingsButton(GameObject* parent, const SettingsPanelParts& parts, Vec2 anchor,
                          Vec2 position, Vec2 size);

}  // namespace ww
