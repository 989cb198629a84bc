#include "scenes/game_scenes.h"

#include "platform/engine/engine.h"

namespace ww {

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(kMainMenuScene, [] { GameObject::Create("Main menu"); });
}

}  // namespace ww
