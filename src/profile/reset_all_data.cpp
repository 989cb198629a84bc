#include "profile/reset_all_data.h"

#include "common/scene_names.h"
#include "economy/upgrades/upgrade_controller.h"
#include "levels/level_progression.h"
#include "platform/services/ads.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "profile/language_manager.h"

namespace ww {
namespace {

// Level records back to a first start: level 1 open, all others locked.
void ResetLevelRecords() {
    if (LevelProgression::instance) LevelProgression::instance->ResetarNiveis();
}

// Every upgrade back to not bought. Their keys are already gone with the
// store; what is left is the upgrades' state in memory.
void ResetUpgrades() {
    if (UpgradeController::instance) UpgradeController::instance->ResetUpgrades();
}

}  // namespace

void ResetAllData::ShowWarningPopUp() {
    Popup* opened = PopupManager::GetPopup(kPopupTemplate);
    if (!opened) return;
    popup = opened;
    opened->SetButtonText(0, LanguageManager::GetText("yes"));
    opened->SetButtonText(1, LanguageManager::GetText("no"));
    opened->SetText(0, LanguageManager::GetText("warning"));
    opened->SetText(1, LanguageManager::GetText("resetdata1"));
    // The pop-up may outlive this button (another scene object holds it).
    Ref<ResetAllData> self(this);
    opened->SetButtonAction(0, [self] {
        if (self) self->ResetAllDataEvent();
    });
    opened->SetButtonAction(1, [self] {
        if (self) self->ClosePopUp();
    });
    opened->Show();
}

void ResetAllData::ClosePopUp() {
    if (popup) popup->Hide();
}

void ResetAllData::ResetAllDataEvent() {
    Ads& ads = Services::ads();
    const bool adsWereRemoved = ads.isAdsRemoved();

    KeyValueStore& store = Services::store();
    store.DeleteAll();
    store.Flush();

    ResetLevelRecords();
    ResetUpgrades();

    // The removal of ads was paid for: it survives the reset.
    if (adsWereRemoved) ads.RemoveAds();

    // The main menu keeps running while the loading screen works: the
    // confirmation must not be answered twice.
    ClosePopUp();
    LoadingScreen::LoadScene(kMainMenuScene);
}

}  // namespace ww
