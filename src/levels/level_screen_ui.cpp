/*
 * Copies one level record into the widgets of the detail screen. SetCurrrentLevelInfo fetches the
 * selected record from the progression keeper and hands it to SetInfo, which fills the texts and
 * pictures and decides which parts are visible. The helpers above it absorb missing widgets, so
 * SetInfo can treat most of them alike.
 */
#include "levels/level_screen_ui.h"

#include "levels/level_progression.h"
#include "profile/language_manager.h"

namespace ww {

namespace {

std::string ScreenText(std::string_view key) {
    return LanguageManager::GetText(key);
}

void SetLabel(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetVisible(GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

template <typename T>
void SetVisible(const Ref<T>& widget, bool visible) {
    if (widget) SetVisible(widget->gameObject(), visible);
}

// A plain overload wins over the template for a Ref<GameObject>, which already is the object to
// switch and needs no gameObject() call.
void SetVisible(const Ref<GameObject>& object, bool visible) {
    SetVisible(object.get(), visible);
}

// A reward shows with its kind's name appended; no reward hides its display.
void ShowReward(const Ref<PriceDisplay>& display, const std::optional<Price>& reward) {
    if (!display) return;
    if (reward) {
        display->SetCurrentPrice(*reward, true);
    } else {
        display->DisablePrice();
    }
}

}  // namespace

void LevelScreenUI::SetInfo(const LevelInfo& record) {
    SetLabel(levelNameText, ScreenText(record.nameRef()));

    ShowReward(diamondsRewardText, record.GetDiamondsRewards());
    ShowReward(airstrikesRewardText, record.GetAirstikeRewards());

    SetLabel(wavesText, ScreenText("totalwaves") + ": " + std::to_string(record.totalWaves));
    SetLabel(totalEnemiesText,
             ScreenText("totalenemeis") + ": " + std::to_string(record.GetTotalEnemies()));

    // Judged by stars, not by state or timesWon: a record with 0 stars shows its rewards and hides
    // its results.
    bool won = record.stars > 0;
    // With a flag off, the object is left as the scene set it rather than forced visible.
    if (hideRewards) SetVisible(rewardsUIobj, !won);
    if (hideStatusInfo) SetVisible(statusInfoObj, won);
    SetVisible(timesWonText, won);
    SetVisible(timesLostText, won);

    SetVisible(unlockNewFeatureObj, record.unlockNewFeature);

    SetLabel(timesWonText, std::to_string(record.timesWon) + " " + ScreenText("victories"));
    SetLabel(timesLostText, std::to_string(record.timesLost) + " " + ScreenText("losses"));

    if (levelImage) levelImage->sprite = record.image;
    // With 2 stars and three images, images 0 and 1 show and image 2 is hidden.
    for (std::size_t k = 0; k < startsImages.size(); ++k)
        SetVisible(startsImages[k], int(k) < record.stars);
}

void LevelScreenUI::SetCurrrentLevelInfo() {
    // Without a selection the screen keeps what it last showed.
    if (LevelInfo* selected = LevelProgression::selectedLevel()) SetInfo(*selected);
}

void LevelScreenUI::Awake() {
    instance = this;
}

void LevelScreenUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ww
