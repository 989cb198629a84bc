#pragma once
// The scene pieces of the settings: the panel with its always-active keeper
// (every scene has one, so the saved sound, vibration and quality choices
// hold from the first frame) and the battle's water, whose look follows the
// graphics quality.
#include "platform/engine/math.h"
#include "settings/settings_panel.h"

namespace ww {

class GameObject;

// The settings panel on `canvas` with its opening button at `anchor`.
SettingsPanelParts BuildSettings(GameObject* canvas, Vec2 anchor, Vec2 position, Vec2 size);

// A sea around the battlefield, from `min` to `max` (x, z) and well beyond,
// just under the ground's lowest edge, with the quality-dependent looks.
void BuildBattleWater(Vec2 min, Vec2 max, float groundBottom);

}  // namespace ww
