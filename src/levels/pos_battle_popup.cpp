#include "levels/pos_battle_popup.h"

#include "common/scene_names.h"
#include "economy/game_currency.h"
#include "levels/level_progression.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "profile/language_manager.h"

namespace ww {

namespace {

constexpr const char* kPopupTemplate = "Simple menssage";

std::string PopupText(std::string_view key) {
    return LanguageManager::GetText(key);
}

// Every occurrence of `mark` in `text` replaced by `with`.
void ReplaceAll(std::string& text, std::string_view mark, std::string_view with) {
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + with.size())) {
        text.replace(at, mark.size(), with);
    }
}

// Whether winning now unlocks level `nextLevelNumber`: it exists and is still locked.
// Winning the last level is ordinary, so its missing successor is not asked
// about (IsLevelLocked would log an error for it).
bool UnlocksVillage(int nextLevelNumber) {
    LevelProgression* keeper = LevelProgression::instance;
    if (!keeper || nextLevelNumber < 1 || nextLevelNumber > int(keeper->levels.size())) {
        return false;
    }
    return keeper->IsLevelLocked(nextLevelNumber);
}

// Pays through the scene's wallet; false when there is none to pay with.
bool PayDiamonds(int amount) {
    if (!GameCurrency::instance) return false;
    GameCurrency::instance->EarnDiamonts(amount);
    return true;
}

}  // namespace

void PosBattlePopup::SetMenssage_NextLevel(int diamonts, int nextLevelNumber, int timesWon) {
    std::string text = PopupText("unlockVillage");
    bool firstVictory = timesWon == 0;
    if (firstVictory) {
        ReplaceAll(text, "?d", "- " + std::to_string(diamonts) + " " + PopupText("diamonts") + "!");
        diamontsRewards = diamonts;
    } else {
        ReplaceAll(text, "?d", "");
    }
    if (UnlocksVillage(nextLevelNumber)) {
        ReplaceAll(text, "?v",
                   "- " + PopupText("village") + " " + std::to_string(nextLevelNumber) + " " +
                       PopupText("isunlock"));
    } else {
        ReplaceAll(text, "?v", "");
        if (!firstVictory) return;
    }
    menssages.assign(1, std::move(text));
}

void PosBattlePopup::ShowMenssage() {
    if (!Engine::exists() || Engine::current().scenes().activeSceneName() != kMainMenuScene) {
        return;
    }
    if (!menssages.empty()) {
        popup = PopupManager::GetPopup(kPopupTemplate);
        if (popup) {
            popup->SetText(0, menssages.front());
            popup->Show();
        }
        menssages.clear();
    }
    // Diamonds stay owed until a wallet takes them, so none are lost.
    if (diamontsRewards > 0) {
        if (PayDiamonds(diamontsRewards)) {
            diamontsRewards = 0;
        } else {
            Log::Warning("PosBattlePopup: no wallet in the main menu; " +
                         std::to_string(diamontsRewards) + " diamonds stay owed");
        }
    }
}

void PosBattlePopup::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    active_ = true;
    DontDestroyOnLoad(gameObject());
    sceneLoaded_ = Subscription<const std::string&>(Engine::current().scenes().sceneLoaded,
                                                    [this](const std::string&) { ShowMenssage(); });
}

void PosBattlePopup::OnDestroy() {
    sceneLoaded_.Reset();
    if (instance == this) instance = nullptr;
}

}  // namespace ww
