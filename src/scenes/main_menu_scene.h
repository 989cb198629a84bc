#pragma once
// The start scene, "Main menu": the run-wide keepers (tuning table, text,
// statistics, level progression) and the level list.
namespace ww {

void BuildMainMenuScene();

// "Ad Scene": shows an interstitial between a battle and the main menu.
void BuildAdScene();

}  // namespace ww
