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

// The shared level records: the surviving progression's, or a new one's.
std::vector<std::shared_ptr<LevelInfo>> BuildMenuKeepers() {
    BuildKeepers();
    std::vector<std::shared_ptr<LevelInfo>> levels;
    if (LevelProgression::instance) {
        levels = LevelProgression::instance->levels;
    } else {
        auto* progression =
            GameObject::Create("Level progression")->AddComponent<LevelProgression>();
        progression->levels = levels = LoadAllLevelInfos();
    }
    GameObject::Create("Wallet")->AddComponent<GameCurrency>();
    GameObject::Create("Post battle popup")->AddComponent<PosBattlePopup>();
    return levels;
}

// A level's button in the list: playable once its record is unlocked. The
// progression reads the save when it starts, so the button looks at its level
// when it starts, after it (objects start in creation order).
class LevelButton : public Component {
public:
    std::shared_ptr<LevelInfo> level;
    std::string scene;

    void Awake() override {
        GetComponent<Button>()->onClick.AddListener([this] {
            if (level && !level->isLocked) Services::loadingScreen().Load(scene);
        });
    }
    void Start() override { GetComponent<Button>()->interactable = level && !level->isLocked; }
};

void BuildLevelList(const std::vector<std::shared_ptr<LevelInfo>>& levels) {
    GameObject* canvas = UI::CreateCanvas("Main menu UI");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string scene = "Level " + std::to_string(i + 1);
        Button* button = UI::CreateButton(scene, canvas, scene);
        button->GetComponent<RectLayout>()->Place({0.5f, 0.3f}, {320, 90}, {0, float(i) * 110});
        auto* entry = button->gameObject()->AddComponent<LevelButton>();
        entry->level = levels[i];
        entry->scene = scene;
    }
}

}  // namespace

void BuildMainMenuScene() {
    // The battle's navigation mesh has no use here.
    if (NavigationSystem* navigation = NavigationSystem::Find()) navigation->Clear();
    BuildLevelList(BuildMenuKeepers());
}

void BuildAdScene() {
    // Until the ad flow is built the scene passes straight on to the menu.
    struct GoToMenu : Component {
        void Start() override { Services::loadingScreen().Load(kMainMenuScene); }
    };
    GameObject::Create("Ad")->AddComponent<GoToMenu>();
}

}  // namespace ww
