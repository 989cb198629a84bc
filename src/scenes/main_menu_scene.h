#pragma once
// The start scene, "Main menu": the run-wide keepers (tuning table, text,
// statistics, upgrades, level progression), the level list and the upgrade
// shop.
namespace ww {

void BuildMainMenuScene();

// "Ad Scene": shows an interstitial between a battle and the main menu.
void BuildAdScene();

}  // namespace ww
