#pragma once
// The game's scene list: every scene the game can load, by name, in build
// order ("Main menu" is build index 0, "Level 1" index 1, ...).
#include <string>

namespace ww {

class SceneManager;

inline constexpr const char* kMainMenuScene = "Main menu";
inline constexpr const char* kAdScene = "Ad Scene";
inline constexpr const char* kTutorialScene = "Level 0 - Tutorial";

void RegisterGameScenes(SceneManager& scenes);

}  // namespace ww
