#include "scenes/main_menu_scene.h"

#include <string>

#include "economy/game_currency.h"
#include "economy/upgrades/upgrade_shop.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "levels/main_menu_keys.h"
#include "levels/pos_battle_popup.h"
#include "platform/engine/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/services/ads.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "scenes/camera_rig.h"
#include "scenes/game_scenes.h"
#include "scenes/keepers.h"
#include "scenes/level_catalog.h"
#include "scenes/main_menu_pieces.h"
#include "scenes/settings_pieces.h"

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

// Tells the player, once a run, what the store had to do with the save: it
// was damaged and replaced, or this run's progress cannot be kept. Shown when
// the menu starts, once the language is loaded.
class SaveNotice : public Component {
public:
    void Start() override {
        KeyValueStore& store = Services::store();
        const StoreNotice notice = store.recoveryNotice();
        if (!notice) return;
        Popup* popup = PopupManager::GetPopup("Simple menssage");
        if (!popup) return;
        popup->SetText(0, Message(notice));  // its button closes it, as the post-battle message's
        popup->Show();
        store.DismissRecoveryNotice();
    }

private:
    // The player's language when its table has the text (with "?f" for the
    // file), else the store's own English text.
    static std::string Message(const StoreNotice& notice) {
        const char* key =
            notice.kind == StoreNotice::Kind::SaveRecovered ? "savedamaged" : "savenotkept";
        std::string text = LanguageManager::GetText(key, true);
        if (text.empty() || text == LanguageManager::kNoTable) return notice.text;
        if (auto at = text.find("?f"); at != std::string::npos) text.replace(at, 2, notice.file);
        return text;
    }
};

// The islands, the scenery and the menu's screen with the upgrade shop.
void BuildLevelList(const std::vector<std::shared_ptr<LevelInfo>>& levels) {
    BuildMenuIslands(levels);
    const MenuSceneryParts scenery = BuildMenuScenery(levels);
    GameObject* canvas = UI::CreateCanvas("Main menu UI");
    BuildMenuScreen(canvas, levels, scenery);
    BuildUpgradeShop(canvas);
    BuildSettings(canvas, {1, 0}, {-150, 70}, {260, 80});
}

}  // namespace

void BuildMainMenuScene() {
    // The battle's navigation mesh has no use here.
    if (NavigationSystem* navigation = NavigationSystem::Find()) navigation->Clear();
    const std::vector<std::shared_ptr<LevelInfo>> levels = BuildMenuKeepers();
    BuildLevelList(levels);
    // One camera viewpoint per level island; the menu steps them by level index.
    BuildMenuCamera(MenuViewpoints(int(levels.size())));
    GameObject::Create("Save notice")->AddComponent<SaveNotice>();
    GameObject::Create("Menu keys")->AddComponent<MainMenuKeys>();
}

void BuildAdScene() {
    // Until the ad flow is built the scene passes straight on to the menu.
    struct GoToMenu : Component {
        void Start() override { Services::loadingScreen().Load(kMainMenuScene); }
    };
    GameObject::Create("Ad")->AddComponent<GoToMenu>();
}

}  // namespace ww
