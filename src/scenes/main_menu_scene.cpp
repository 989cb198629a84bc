#include "scenes/main_menu_scene.h"

#include <string>

#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "levels/pos_battle_popup.h"
#include "platform/engine/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/services/ads.h"
#include "platform/services/loading_screen.h"
#include "platform/ui/ui.h"
#include "scenes/game_scenes.h"
#include "scenes/keepers.h"
#include "scenes/level_catalog.h"

namespace ww {

namespace {

void BuildMenuKeepers() {
    BuildKeepers();
    if (!LevelProgression::instance) {
        auto* progression =
            GameObject::Create("Level progression")->AddComponent<LevelProgression>();
        progression->levels = LoadAllLevelInfos();
    }
    GameObject::Create("Wallet")->AddComponent<GameCurrency>();
    GameObject::Create("Post battle popup")->AddComponent<PosBattlePopup>();
}

// One button per level; locked levels cannot be chosen.
void BuildLevelList() {
    GameObject* canvas = UI::CreateCanvas("Main menu UI");
    const auto levels =
        LevelProgression::instance ? LevelProgression::instance->levels : LoadAllLevelInfos();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string scene = "Level " + std::to_string(i + 1);
        Button* button = UI::CreateButton(scene, canvas, scene);
        button->GetComponent<RectLayout>()->Place({0.5f, 0.3f}, {320, 90}, {0, float(i) * 110});
        button->interactable = levels[i] && !levels[i]->isLocked;
        button->onClick.AddListener([scene] { Services::loadingScreen().Load(scene); });
    }
}

}  // namespace

void BuildMainMenuScene() {
    // The battle's navigation mesh has no use here.
    if (NavigationSystem* navigation = NavigationSystem::Find()) navigation->Clear();
    BuildMenuKeepers();
    BuildLevelList();
}

void BuildAdScene() {
    // Until the ad flow is built the scene passes straight on to the menu.
    struct GoToMenu : Component {
        void Start() override { Services::loadingScreen().Load(kMainMenuScene); }
    };
    GameObject::Create("Ad")->AddComponent<GoToMenu>();
}

}  // namespace ww
