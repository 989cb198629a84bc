/*
 * Runs the main menu on top of the progression keeper, which owns the levels and the selected
 * index. Stepping or picking a level changes that index, then moves the camera, sets the play
 * button and lock mark, and calls SetInfo for the labels, music, scenery and level list. Because
 * the keeper may not be ready when the menu starts, StartUp waits for its selection before showing
 * anything that depends on it. The how-to-play pages are separate and share no state with the
 * levels.
 */
#include "levels/main_menu.h"

#include <algorithm>
#include <string>

#include "airstrike/air_strike_controller.h"
#include "common/scene_names.h"
#include "levels/camera_positions.h"
#include "levels/level_colors.h"
#include "levels/level_progression.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "settings/accessibility.h"

namespace ww {
namespace {

LevelProgression* Keeper() {
    return LevelProgression::instance;
}

void SendCameraTo(int index) {
    if (CameraPositions::instance) CameraPositions::instance->GoToPosition(index);
}

}  // namespace

bool MainMenu::IsOnMainMenu() {
    return Engine::exists() && Engine::current().scenes().activeSceneName() == kMainMenuScene;
}

const std::vector<std::shared_ptr<LevelInfo>>& MainMenu::levels() const {
    // A static list gives callers a reference that stays valid when there is no keeper.
    static const std::vector<std::shared_ptr<LevelInfo>> none;
    return Keeper() ? Keeper()->levels : none;
}

void MainMenu::StartGame() {
    const LevelInfo* level = LevelProgression::selectedLevel();
    // No keeper or an index outside the levels: neither the event nor the scene load happens.
    if (!level) return;
    Services::analytics().LogEvent(kPlayButtonEvent);
    LoadingScreen::LoadScene(level->sceneName());
}

void MainMenu::GoToNextLevel() {
    LevelProgression* keeper = Keeper();
    // Compares the index being moved to: with 5 levels, index 4 would become 5 and is refused, so
    // the selection does not wrap round.
    if (!keeper || keeper->selectedLevelIndex + 1 >= int(keeper->levels.size())) return;
    ++keeper->selectedLevelIndex;
    SendCameraTo(keeper->selectedLevelIndex);
    SetPlayButtonLocked();
    SetInfo();
}

void MainMenu::GoToPreviousLevel() {
    LevelProgression* keeper = Keeper();
    if (!keeper || keeper->selectedLevelIndex <= 0) return;
    --keeper->selectedLevelIndex;
    SendCameraTo(keeper->selectedLevelIndex);
    SetInfo();
    SetPlayButtonLocked();
}

void MainMenu::SelectLevel(int index) {
    LevelProgression* keeper = Keeper();
    if (!keeper || index < 0 || index >= int(keeper->levels.size())) return;
    keeper->selectedLevelIndex = index;
    SendCameraTo(index);
    SetPlayButtonLocked();
    SetInfo();
}

void MainMenu::SetPlayButtonLocked() {
    LevelProgression* keeper = Keeper();
    // Guards the index as well as the keeper. An index of -1 would otherwise be passed on as 0,
    // which IsLevelLocked answers for level 1.
    if (!keeper || !keeper->GetCurrentLevelSelectedInfo()) return;
    // Adds 1 because IsLevelLocked takes a level number, not an index.
    const bool locked = keeper->IsLevelLocked(keeper->selectedLevelIndex + 1);
    if (playButton) playButton->interactable = !locked;
    if (lockImage) lockImage->SetActive(locked);
}

// Kept apart from SetInfo so that a palette change recolours the label without restarting the
// music fade or adding to infoRefreshes.
void MainMenu::PaintStatus() {
    const LevelInfo* level = LevelProgression::selectedLevel();
    if (!level || !levelStatusLabel) return;
    // The colour-blind palette has its own colours for danger and safety.
    const bool safeColours = Accessibility::options().colorBlindPalette;
    if (level->state == LevelInfo::UNDER_ATTACK)
        levelStatusLabel->color =
            safeColours ? Accessibility::SignalColor(Signal::Warning) : underAttackTxtColor;
    else
        levelStatusLabel->color =
            safeColours ? Accessibility::SignalColor(Signal::Safe) : safeTxtColor;
}

// Does not touch the play button or lock mark, so code that changes the selection must call
// SetPlayButtonLocked as well.
void MainMenu::SetInfo() {
    ++infoRefreshes;
    const LevelInfo* level = LevelProgression::selectedLevel();
    if (!level) return;
    const bool underAttack = level->state == LevelInfo::UNDER_ATTACK;
    if (levelNameLabel) levelNameLabel->text = level->GetNameTxt();
    if (levelStatusLabel) levelStatusLabel->text = level->GetStatusTxt();
    PaintStatus();
    // The old fade must stop first, or two routines would write different volumes to the same
    // sources each frame.
    StopCoroutine(changeAudioRotine);
    changeAudioRotine = StartCoroutine(ChangeMusic(level->state));
    if (LevelColors* colors = LevelColors::instance) {
        // A safe level without colours of its own leaves the scenery in the colours it already
        // has.
        if (underAttack)
            colors->ChangeToWar();
        else if (level->colors)
            colors->ChangeToPeacefull(*level->colors);
    }
    RefreshLevelList();
}

// Moves both themes in opposite directions over the same time. A theme without a source is
// skipped, and its 0 starting volume is never used.
Routine MainMenu::ChangeMusic(LevelInfo::STATE state) {
    const bool underAttack = state == LevelInfo::UNDER_ATTACK;
    const float goodFrom = musicGood ? musicGood->volume : 0;
    const float battleFrom = musicBattle ? musicBattle->volume : 0;
    const float goodTo = underAttack ? 0.0f : 1.0f;
    const float battleTo = underAttack ? 1.0f : 0.0f;
    for (float t = 0; t < 1; t += Time::deltaTime / kMusicFadeSeconds) {
        const float k = std::clamp(t, 0.0f, 1.0f);
        // A peaceful theme caught at 0.25 and rising to 1 stands at 0.25 + 0.75 * 0.5 = 0.625
        // halfway through.
        if (musicGood) musicGood->volume = goodFrom + (goodTo - goodFrom) * k;
        if (musicBattle) musicBattle->volume = battleFrom + (battleTo - battleFrom) * k;
        co_await NextFrame();
    }
    // The loop leaves as soon as t reaches 1, without writing that step, so the exact end volumes
    // are set here.
    if (musicGood) musicGood->volume = goodTo;
    if (musicBattle) musicBattle->volume = battleTo;
}

void MainMenu::RefreshLevelList() {
    const auto& all = levels();
    // Without a keeper, -1 matches no entry.
    const int selected = Keeper() ? Keeper()->selectedLevelIndex : -1;
    // Stops at the shorter of the two lists, so spare entries are left untouched and levels beyond
    // the entries are not shown.
    for (std::size_t i = 0; i < levelList.size() && i < all.size(); ++i) {
        const LevelEntry& entry = levelList[i];
        const LevelInfo& level = *all[i];
        for (std::size_t k = 0; k < entry.stars.size(); ++k)
            if (entry.stars[k])
                entry.stars[k]->color = int(k) < level.stars ? starOnColor : starOffColor;
        if (entry.lock) entry.lock->SetActive(level.isLocked);
        // The selected entry stands out; the others are dimmed.
        if (Image* face = entry.button ? entry.button->GetComponent<Image>() : nullptr)
            face->color = int(i) == selected ? Color::white() : Color{0.6f, 0.6f, 0.65f, 1};
    }
}

void MainMenu::GoToNextTutorial() {
    // The cast to int matters for an empty guide: the limit is then -1 and page 0 already stops
    // here, where an unsigned size would wrap round.
    if (howToPlayPage_ >= int(howToPlayScreens.size()) - 1) return;
    // Hides the other pages first, so at most one is on show; a missing page leaves the screen
    // without one but still counts as a step.
    DisableAll();
    ++howToPlayPage_;
    if (GameObject* page = howToPlayScreens[std::size_t(howToPlayPage_)].get())
        page->SetActive(true);
}

void MainMenu::DisableAll() {
    for (const Ref<GameObject>& page : howToPlayScreens)
        if (page) page->SetActive(false);
}

void MainMenu::OpenHowToPlay() {
    DisableAll();
    howToPlayPage_ = 0;
    if (!howToPlayScreens.empty() && howToPlayScreens.front())
        howToPlayScreens.front()->SetActive(true);
}

Routine MainMenu::StartUp() {
    if (versionText) versionText->text = LanguageManager::GetText("version") + WALLWATCH_VERSION;
    AirStrikeController::Load();
    // A mismatch is only reported; the start-up goes on.
    if (CameraPositions* camera = CameraPositions::instance;
        camera && Keeper() && camera->positions.size() != Keeper()->levels.size())
        Log::Error("The main menu has " + std::to_string(camera->positions.size()) +
                   " camera positions for " + std::to_string(Keeper()->levels.size()) + " levels");
    while (!Keeper() || Keeper()->selectedLevelIndex == -1) co_await NextFrame();
    // Fetched after the wait, since the keeper may have appeared only during it.
    LevelProgression* keeper = Keeper();
    SendCameraTo(keeper->selectedLevelIndex);
    // Any earlier SetInfo call counts, including the one the keeper makes after loading; repeating
    // it would restart the fade.
    if (infoRefreshes == 0) SetInfo();
    if (const LevelInfo* level = keeper->GetCurrentLevelSelectedInfo()) {
        const bool underAttack = level->state == LevelInfo::UNDER_ATTACK;
        AudioSource* silenced = (underAttack ? musicGood : musicBattle).get();
        if (silenced) silenced->volume = 0;
    }
    Ads& ads = Services::ads();
    if (!ads.isAdsRemoved()) ads.LoadRewarded();
    ads.DestroyBanner();
    // Needed even when the labels were refreshed before, because the keeper's refresh goes through
    // SetInfo alone.
    SetPlayButtonLocked();
}

void MainMenu::Awake() {
    instance = this;
}

void MainMenu::Start() {
    StartCoroutine(StartUp());
    paletteChanged_ = Subscription<>(Accessibility::onChanged, [this] { PaintStatus(); });
}

void MainMenu::OnApplicationQuit() {
    Services::store().Flush();
}

void MainMenu::OnDestroy() {
    // Clears the pointer only if it is still this menu, so a newer one that has taken over stays
    // reachable.
    if (instance == this) instance = nullptr;
}

}  // namespace ww
