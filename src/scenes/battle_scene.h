#pragma once
// The battle scenes: "Level N" built from data/levels/level_N.*.json.
namespace ww {

// Builds the battle of level `number` into the scene being loaded. A level
// whose files cannot be used is logged with the file and the problem, and
// the game goes back to the main menu instead. Returns whether it was built.
bool BuildBattleScene(int number);

}  // namespace ww
