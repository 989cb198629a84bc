#pragma once
// The names scenes are loaded by. Battles are "Level N"; the tutorial is
// level 0 under its own name.
#include <string>

namespace ww {

inline constexpr const char* kMainMenuScene = "Main menu";
inline constexpr const char* kAdScene = "Ad Scene";
inline constexpr const char* kTutorialScene = "Level 0 - Tutorial";

// "Level N", or the tutorial's name for level 0.
inline std::string BattleSceneName(int levelNumber) {
    return levelNumber == 0 ? std::string(kTutorialScene) : "Level " + std::to_string(levelNumber);
}

}  // namespace ww
