/*
 * Registers a builder callback under each scene name: the menu first, then one battle per level
 * record found, then the ad scene.
 */
#include "scenes/game_scenes.h"

#include <string>

#include "platform/engine/engine.h"
#include "scenes/battle_scene.h"
#include "scenes/level_catalog.h"
#include "scenes/main_menu_scene.h"

namespace ww {

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(kMainMenuScene, [] { BuildMainMenuScene(); });
    const int levels = CountLevelRecords();
    // Each lambda copies n, so it keeps its own level number.
    for (int n = 1; n <= levels; ++n)
        scenes.Register(BattleSceneName(n), [n] { BuildBattleScene(n); });
    scenes.Register(kAdScene, [] { BuildAdScene(); });
}

}  // namespace ww
