/*
 * Runs the end of a battle: fills the victory or defeat screen, animates the figures and pays
 * diamonds into the wallet. BuildGameOverUI_Victory starts VictoryCount, which waits for
 * ShowStars, moves the labels and hands over to FinishVictoryCount; BuildGameOverUI_Lost pays
 * without a count. Payments go through CreditUpTo, which takes a running total and compares it
 * with credited_, so overlapping paths do not pay the same diamonds twice. hasDoubled and
 * countDone_ tie the double reward to the count: whichever is set last leads to ApplyDouble.
 */
#include "battle/game_over_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "profile/my_sound.h"
#include "profile/user_data.h"
#include "tuning/remote_config_downloader.h"

namespace ww {
namespace {

// This helper and the three below skip a reference whose get() yields null, so a scene may leave
// out a sound, label or button.
void Play(const Ref<AudioSource>& sound) {
    if (AudioSource* source = sound.get()) source->Play();
}

void Stop(const Ref<AudioSource>& sound) {
    if (AudioSource* source = sound.get()) source->Stop();
}

void Write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (Button* b = button.get()) b->interactable = interactable;
}

std::string Plus(int diamonds) {
    return "+ " + std::to_string(diamonds);
}

// Linear from `from` to `to` at `i` (0 to 1), written without decimals.
int Between(int from, int to, float i) {
    // The cast drops the fraction: from 10 to 0 at 0.25 gives 7.5 and shows 7. The clamp keeps an
    // overshooting i from passing the target.
    return int(float(from) + float(to - from) * std::clamp(i, 0.0f, 1.0f));
}

bool DoubleIsOffered() {
    Ads& ads = Services::ads();
    return ads.isAdsRemoved() || ads.IsRewardedReady();
}

}  // namespace

void GameOverController::Awake() {
    instance = this;
    if (AudioSource* sound = coinsRepeatSound.get()) {
        sound->loop = false;
        sound->Stop();
    }
}

void GameOverController::Start() {
    DisableAllStars();
}

void GameOverController::OnDestroy() {
    // A victory left before its count ended still pays what it showed.
    if (isCounting()) CreditUpTo(VictoryTarget(), false);
    DropAdListeners();
    // Another controller may have claimed instance in its own Awake; clearing it unchecked would
    // lose that one.
    if (instance == this) instance = nullptr;
}

void GameOverController::OnApplicationQuit() {
    // If OnDestroy follows, it makes the same call; once this one has paid, credited_ equals the
    // target and nothing is added.
    if (isCounting()) CreditUpTo(VictoryTarget(), false);
}

// ---- values

int GameOverController::enemiesKilled() const {
    return GameController::instance ? GameController::instance->enemiesKilled : 0;
}

int GameOverController::diamontsPerEnemies() {
    return RemoteConfigDownloader::DiamontsPerEnemies;
}

float GameOverController::lostGameCut() {
    // The clamp keeps a tuned factor above 1 from making a defeat pay more than the kills are
    // worth, and a negative one from giving a negative reward.
    return std::clamp(RemoteConfigDownloader::DiamontsPerEnemiesLostFactor, 0.0f, 1.0f);
}

std::string GameOverController::FormatBattleTime(float seconds) {
    const int whole = seconds > 0 ? int(seconds) : 0;
    char text[16];
    // 3725 seconds are 62 minutes and 5 seconds; 62 % 60 leaves 2, so the text is "02:05".
    std::snprintf(text, sizeof text, "%02d:%02d", (whole / 60) % 60, whole % 60);
    return text;
}

int GameOverController::GetDefeatDiamonts(int enemiesKilled) {
    const int killDiamonds = GameCurrency::GetDiamontsWon_EnemiesKilled(enemiesKilled);
    // The share is a decimal fraction held in single precision (0.7 is
    // 0.69999...): a hair of tolerance keeps 0.7 of 10 at 7.
    const double share = double(killDiamonds) * double(lostGameCut());
    return int(std::floor(share + 1e-4));
}

// ---- the victory screen

void GameOverController::BuildGameOverUI_Victory() {
    if (victoryBuilt_ || lostBuilt_) return;  // one screen per battle, paid once
    victoryBuilt_ = true;
    wallet_ = GameCurrency::instance;
    GameController* controller = GameController::instance;
    Write(text_totalTime, FormatBattleTime(controller ? controller->timeCounter : 0));
    const int coins = std::max(GameCurrency::totalCoins, 0);
    earnedDiamonts = GameCurrency::GetDiamontsWon_EnemiesKilled(enemiesKilled());
    // With 30 diamonds for kills and 12 for coins, the label starts at 30 and the count ends at
    // 42. earnedDiamonts stays at 30 until FinishVictoryCount raises it.
    victoryDiamonds_ = earnedDiamonts + GameCurrency::GetDiamontsWon_ReamaningCoins(coins);
    ShowDiamonds(earnedDiamonts);
    Write(text_totalCoins, std::to_string(coins));
    SetDoubleButton(false);
    // Leaving now would skip the count; the count's end lets the player go.
    SetLeaveButtons(false);
    Play(winSound);
    Ads& ads = Services::ads();
    // Needed only when no advert is ready yet; otherwise FinishVictoryCount finds the offer
    // through DoubleIsOffered.
    if (!ads.IsRewardedReady() && !ads.isAdsRemoved()) StartCoroutine(AdvertWait());
    if (UIView* view = view_gameOverButton.get()) view->Show();
    StartCoroutine(VictoryCount(coins, earnedDiamonts, victoryDiamonds_));
}

Routine GameOverController::AdvertWait() {
    Services::ads().LoadRewarded();
    viewedAds = false;
    co_await WaitUntil([] { return Services::ads().IsRewardedReady(); });
    // While the count runs its figure is still moving: the count's end
    // offers the double then.
    if (countDone_ && !hasDoubled) SetDoubleButton(true);
}

Routine GameOverController::VictoryCount(int oldCoins, int oldDiamonds, int newDiamonds) {
    co_await WaitForSeconds(kCountDelaySeconds);
    SetLeaveButtons(false);
    SetDoubleButton(false);
    // Read after the delay, so the stars that RecordVictory stores on the level must be in place
    // by then. Without a level the count still runs, with no stars.
    const int stars = GameController::instance && GameController::instance->level
                          ? GameController::instance->level->stars
                          : 0;
    BattleStats::victoryStars = stars;
    StartCoroutine(ShowStars(stars));
    // showedStars is static and can still be true from an earlier victory, so ShowStars has to
    // clear it before this wait first tests it.
    co_await WaitUntil([] { return showedStars; });
    if (AudioSource* sound = coinsRepeatSound.get()) {
        sound->loop = true;
        sound->Play();
    }
    // i grows by real frame time over two seconds, so a time scale of zero does not stall it.
    // Halfway, 10 coins read 5 and diamonds going from 30 to 42 read 36. The last pass usually
    // falls short of 1, which is why FinishVictoryCount writes the exact end figures.
    for (float i = 0; i <= 1; i += Time::unscaledDeltaTime / kCountSeconds) {
        Write(text_totalCoins, std::to_string(Between(oldCoins, 0, i)));
        ShowDiamonds(Between(oldDiamonds, newDiamonds, i));
        co_await NextFrame();
    }
    FinishVictoryCount();
}

void GameOverController::FinishVictoryCount() {
    Stop(coinsRepeatSound);
    if (GameCurrency* wallet = wallet_.get(); wallet && wallet->buySound) wallet->buySound->Play();
    earnedDiamonts = victoryDiamonds_;
    Write(text_totalCoins, "0");
    ShowDiamonds(earnedDiamonts);
    // Set before the button is offered, because from here on EarnDoubleReward applies the double
    // itself instead of leaving it to this method. It also ends isCounting(), so OnDestroy and
    // OnApplicationQuit no longer pay.
    countDone_ = true;
    CreditUpTo(victoryDiamonds_, true);
    SetLeaveButtons(true);
    if (hasDoubled)
        ApplyDouble();  // taken while the count ran
    else
        SetDoubleButton(DoubleIsOffered());
}

Routine GameOverController::ShowStars(int stars) {
    showedStars = false;
    co_await WaitForSecondsRealtime(kStarSeconds);
    // A record may hold more stars than there are images (extra lives).
    const int shown = std::min(stars, int(starsImges.size()));
    // A zero or negative star count skips the loop and still reaches showedStars = true, without
    // which VictoryCount would wait forever. A star with no matching sound appears silently.
    for (int i = 0; i < shown; ++i) {
        if (Image* star = starsImges[std::size_t(i)].get()) star->gameObject()->SetActive(true);
        if (AudioSource* source = starSoundSource.get(); source && i < int(starSounds.size()))
            source->PlayOneShot(starSounds[std::size_t(i)]);
        co_await WaitForSecondsRealtime(kStarSeconds);
    }
    showedStars = true;
}

void GameOverController::DisableAllStars() {
    for (const Ref<Image>& star : starsImges)
        if (Image* image = star.get()) image->gameObject()->SetActive(false);
}

// ---- the double reward

void GameOverController::Button_DoubleRewardsClick() {
    Services::analytics().LogEvent("Double rewards button");
    if (hasDoubled) return;
    Ads& ads = Services::ads();
    if (ads.isAdsRemoved()) {
        EarnDoubleReward();
        return;
    }
    // Only an advert watched to the end doubles; a skipped one changes nothing.
    Ref<GameOverController> self = this;
    // Both listeners are in place before ShowRewarded, so a result reported during that call is
    // not missed. They hold a Ref and test it, so a result arriving after the screen is gone does
    // nothing.
    adWatched_ = Subscription<const std::string&, const std::string&>(
        ads.rewardedCompleted, [self](const std::string&, const std::string&) {
            if (GameOverController* screen = self.get()) screen->OnDoubleAdWatched();
        });
    adSkipped_ = Subscription<const std::string&, const std::string&>(
        ads.rewardedSkipped, [self](const std::string&, const std::string&) {
            if (GameOverController* screen = self.get()) screen->DropAdListeners();
        });
    // If no advert was shown, the listeners must go, or the completion of a later advert started
    // elsewhere would double this reward.
    if (!ads.ShowRewarded()) DropAdListeners();
}

void GameOverController::OnDoubleAdWatched() {
    EarnDoubleReward();
    // Set only on the advert path; a double taken with adverts removed leaves the flag as it was.
    viewedAds = true;
    DropAdListeners();
}

void GameOverController::DropAdListeners() {
    adWatched_.Reset();
    adSkipped_.Reset();
}

void GameOverController::EarnDoubleReward() {
    if (!victoryBuilt_ || hasDoubled) return;
    Services::analytics().LogEvent("Earned double rewards");
    // VictoryTarget() returns the doubled figure from this line on, so leaving while the count
    // still runs pays the double too.
    hasDoubled = true;
    SetDoubleButton(false);
    if (UIView* attention = doubleRewardsAttention.get()) attention->Hide();
    if (countDone_) ApplyDouble();  // otherwise the count's end applies it
}

void GameOverController::ApplyDouble() {
    const int old = earnedDiamonts;
    earnedDiamonts = VictoryTarget();
    // The routine only moves the label; the wallet is credited right after it starts, so leaving
    // during the animation loses nothing. With 42 already credited, the target is 84 and
    // CreditUpTo pays the other 42.
    StartCoroutine(DoubleCount(old, earnedDiamonts));
    CreditUpTo(earnedDiamonts, true);
}

Routine GameOverController::DoubleCount(int from, int to) {
    if (AudioSource* sound = coinsRepeatSound.get()) {
        sound->loop = true;
        sound->Play();
    }
    for (float i = 0; i <= 1; i += Time::unscaledDeltaTime / kCountSeconds) {
        ShowDiamonds(Between(from, to, i));
        co_await NextFrame();
    }
    Stop(coinsRepeatSound);
    if (GameCurrency* wallet = wallet_.get(); wallet && wallet->buySound) wallet->buySound->Play();
    ShowDiamonds(to);
}

// ---- the defeat screen

void GameOverController::BuildGameOverUI_Lost() {
    if (lostBuilt_ || victoryBuilt_) return;  // one screen per battle, paid once
    // Must be set before ShowDiamonds, which uses it to choose the defeat label over the victory
    // one.
    lostBuilt_ = true;
    wallet_ = GameCurrency::instance;
    const int kills = enemiesKilled();
    earnedDiamonts = GetDefeatDiamonts(kills);
    CreditUpTo(earnedDiamonts, true);
    ShowDiamonds(earnedDiamonts);
    GameController* controller = GameController::instance;
    LevelInfo* level = controller ? controller->level.get() : nullptr;
    if (level) level->CountLoss();
    LevelProgression::wonLastLevel = false;
    if (UserData* data = UserData::instance) data->CountDefeat(kills);
    // Its own name, so that losses and wins can be told apart.
    Services::analytics().LogEvent("Lost level " + (level ? level->sceneName() : std::string()));
}

// ---- helpers

void GameOverController::CreditUpTo(int total, bool animate) {
    // A total of 84 with 42 credited pays 42; the same total again pays 0, and a lower one takes
    // nothing back.
    const int rest = total - credited_;
    if (rest <= 0) return;
    GameCurrency* wallet = wallet_ ? wallet_.get() : GameCurrency::instance;
    if (!wallet) {
        Log::Error("Battle end: no wallet to credit " + std::to_string(rest) + " diamonds to");
        return;
    }
    wallet->EarnDiamonts(rest, animate);
    // Updated only after the wallet was paid, so a call that found no wallet leaves the whole rest
    // owed to the next call.
    credited_ = total;
    BattleStats::endScreenDiamonds += rest;
}

void GameOverController::SetDoubleButton(bool interactable) {
    SetInteractable(button_doubleRewards, interactable);
}

void GameOverController::SetLeaveButtons(bool interactable) {
    SetInteractable(mainMenu_GO_Button, interactable);
    SetInteractable(restart_GO_Button, interactable);
}

void GameOverController::ShowDiamonds(int diamonds) {
    Write(lostBuilt_ ? text_totalDiamonts_lost : text_totalDiamonts, Plus(diamonds));
}

}  // namespace ww
