#pragma once
// The battle's screens: the pre-battle panel, the playing HUD, pause, defeat
// and victory, as views of one screen flow the battle controller moves.
namespace ww {

class GameController;

void BuildBattleHud(GameController& controller);

}  // namespace ww
