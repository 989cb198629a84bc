#pragma once
// The game's scene list: every scene the game can load, by name, in build
// order ("Main menu" is build index 0, "Level 1" index 1, ...).
#include <string>

#include "common/scene_names.h"

namespace ww {

class SceneManager;

void RegisterGameScenes(SceneManager& scenes);

}  // namespace ww
