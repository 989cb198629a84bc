/*
 * Counts the village's lives through one battle and runs the single continue offered after a loss.
 * Start takes the level's lives, the pre-battle panel changes extraLifes, and ConfirmPurchase
 * folds them into both currentLifes and maxLifes. LostOneLife then counts down, lights fires by
 * the share of maxLifes left and ends the battle at zero. ShowContinuePanel waits and opens the
 * popup, whose buttons lead to UseContinue or GoToRealGameOver. Other code hears of new counts
 * through the static onUpgradeLifes event.
 */
#include "battle/village_lifes_controller.h"

#include <cmath>
#include <functional>
#include <string>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/render/render.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/toast.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "profile/my_sound.h"
#include "tuning/remote_config_downloader.h"

namespace ww {
namespace {

// A button action that outlives nothing: the offer's buttons call back only
// while the village lives still exist.
template <typename Method>
std::function<void()> Call(VillageLifesController* lives, Method method) {
    Ref<VillageLifesController> self = lives;
    return [self, method] {
        if (VillageLifesController* l = self.get()) (l->*method)();
    };
}

// The platform toast, and the same text over the game window, where the
// native toast has no surface of its own.
void ShowShortToast(const std::string& text) {
    Services::toast().ShowToast(text);
    UIToast::Show(text, UIToast::kShortSeconds);
}

}  // namespace

void VillageLifesController::Awake() {
    instance = this;
}

// Clears the shared pointer only while it still points here. If another controller has woken in
// the meantime and taken the slot, the late end of this one must not erase it.
void VillageLifesController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int VillageLifesController::villageLifes() const {
    GameController* controller = GameController::instance;
    return controller && controller->level ? controller->level->villageLifes : 10;
}

void VillageLifesController::Start() {
    for (auto& fire : destructionParticles) {
        if (!fire) continue;
        fire->loop = true;
        fire->Stop();
        // The factor lies between 0.7 and 1.3 and multiplies the scale set in the scene, so fires
        // placed large stay large on average.
        fire->transform().localScale *= 1 + Random::Range(-kFireScaleSpread, kFireScaleSpread);
    }
    extraLifes = 0;
    // Both counts start equal, which makes the share left 1. No fire is lit by this, because
    // FireIsDue is asked only when a life is lost or the lives are set.
    currentLifes = maxLifes = villageLifes();
    usedContinue = false;
    UpdateTexts();
    ShowExtraLifes();  // the pre-battle panel shows the lives before any click
}

void VillageLifesController::UpdateTexts() {
    if (onUpgradeLifes.HasSubscribers()) onUpgradeLifes.Raise(currentLifes);
    if (GameController::instance) GameController::instance->UpdatePrebattlePrice();
}

// Adds the chosen extras to the level's lives instead of reading currentLifes, which does not
// include them while the player is still choosing.
void VillageLifesController::ShowExtraLifes() {
    if (extraLifesText) extraLifesText->text = std::to_string(villageLifes() + extraLifes);
}

// Adds the life first and asks afterwards, so that the controller judges the choice with the new
// life in it. When it is too dear, RemoveExtraLife restores the count, the text and the price
// together.
void VillageLifesController::AddExtraLife() {
    ++extraLifes;
    ShowExtraLifes();
    GameController* controller = GameController::instance;
    if (controller) controller->UpdatePrebattlePrice();
    // The chosen extras always stay affordable; the wallet says why the
    // life was taken back.
    if (controller && !controller->CanBuyExtras()) {
        RemoveExtraLife();
        if (GameCurrency::instance)
            GameCurrency::instance->ShowCantBuyToast(GameCurrency::DIAMONTS);
    }
}

void VillageLifesController::RemoveExtraLife() {
    if (extraLifes > 0) --extraLifes;
    ShowExtraLifes();
    if (GameController::instance) GameController::instance->UpdatePrebattlePrice();
}

int VillageLifesController::GetExtraLifesCost() const {
    const float base = float(extraLifes) * float(RemoteConfigDownloader::VillageExtraLifePrice);
    return int(std::pow(base, 1.07f));
}

void VillageLifesController::ApplyExtrasChanges() {
    currentLifes += extraLifes;
    UpdateTexts();
}

// Computes the count from the level's lives instead of adding to currentLifes, so 10 lives and 3
// extras give 13. The total also becomes maxLifes, or the fires would be measured against the
// smaller number. Clearing extraLifes makes a second call do nothing.
void VillageLifesController::ConfirmPurchase() {
    if (extraLifes <= 0) return;
    currentLifes = villageLifes() + extraLifes;
    UpdateTexts();
    maxLifes = currentLifes;
    extraLifes = 0;
}

// Fires at the end of the list light first. With 4 fires and 7 of 10 lives left the share is 0.7,
// so k = 3 (1.0) and k = 2 (0.75) are due while k = 1 (0.5) is not. A maxLifes of 0 counts as a
// share of 0, which makes every fire due.
bool VillageLifesController::FireIsDue(int k) const {
    const float n = float(destructionParticles.size());
    const float left = maxLifes > 0 ? float(currentLifes) / float(maxLifes) : 0;
    return float(k + 1) / n >= left;
}

void VillageLifesController::LostOneLife() {
    --currentLifes;
    onUpgradeLifes.Raise(currentLifes);
    if (villageLostLifeSound) villageLostLifeSound->Play();
    for (int k = 0; k < int(destructionParticles.size()); ++k) {
        ParticleSystem* fire = destructionParticles[std::size_t(k)].get();
        // Fires that already burn are passed over, so a lost life starts only those newly due.
        // Nothing is put out here, since lives only fall on this path; SetLifes handles both
        // directions.
        if (!fire || !FireIsDue(k) || (fire->gameObject()->activeSelf() && fire->isPlaying()))
            continue;
        fire->gameObject()->SetActive(true);
        fire->Play();
    }
    // Comes last, so that listeners have received the final count and the fires are lit before the
    // battle ends.
    if (currentLifes <= 0 && GameController::instance) GameController::instance->GameOver();
}

// Leaves maxLifes alone, so the fires still compare with the battle's full count. Continuing with
// 5 of 10 lives gives a share of 0.5: of four fires, the first (0.25) goes out and the other three
// stay lit.
void VillageLifesController::SetLifes(int n) {
    currentLifes = n;
    onUpgradeLifes.Raise(n);
    for (int k = 0; k < int(destructionParticles.size()); ++k) {
        ParticleSystem* fire = destructionParticles[std::size_t(k)].get();
        if (!fire) continue;
        if (!FireIsDue(k)) {
            fire->gameObject()->SetActive(false);
        } else if (!fire->gameObject()->activeSelf() || !fire->isPlaying()) {
            fire->gameObject()->SetActive(true);
            fire->Play();
        }
    }
}

// ---- the continue offer

Routine VillageLifesController::ShowContinuePanel() {
    // After a spent continue, the next loss goes to the defeat screen at once, without the delay.
    if (usedContinue) {
        GoToRealGameOver();
        co_return;
    }
    // The component may be destroyed during the wait, so the code after it goes through the Ref
    // and not through this.
    Ref<VillageLifesController> self = this;
    co_await WaitForSeconds(kContinueDelaySeconds);
    if (VillageLifesController* lives = self.get()) lives->OpenContinuePopup();
}

void VillageLifesController::OpenContinuePopup() {
    // The towers ignore presses in this state, so a tap cannot select a buy location behind the
    // popup.
    if (GameController::instance) GameController::instance->state = GameController::ON_MENU;
    // Drops an earlier popup and its advert listener before continuePopup is given the new one.
    CloseContinuePanel();
    Popup* popup = PopupManager::GetPopup(kContinuePopupTemplate);
    if (!popup) {
        GoToRealGameOver();  // no offer to make: the battle is simply lost
        return;
    }
    continuePopup = popup;
    popup->SetText(0, LanguageManager::GetText("continue"));
    popup->SetText(1, LanguageManager::GetText("continue2"));
    // Adverts bought away: the continue is given without one.
    const bool adsRemoved = Services::ads().isAdsRemoved();
    popup->SetButtonText(0, LanguageManager::GetText(adsRemoved ? "useContinue" : "watch"));
    popup->SetButtonAction(0, adsRemoved
                                  ? Call(this, &VillageLifesController::UseContinue)
                                  : Call(this, &VillageLifesController::ShowContinueAdCallback));
    popup->SetButtonText(1, LanguageManager::GetText("nothanks"));
    popup->SetButtonAction(1, Call(this, &VillageLifesController::GoToRealGameOver));
    Services::analytics().LogEvent("Showed popup continue");
    popup->Show();
}

void VillageLifesController::ShowContinueAdCallback() {
    Ads& ads = Services::ads();
    if (!ads.IsRewardedReady()) {
        Log::Warning("Continue: no rewarded advert is ready");
        ShowShortToast(LanguageManager::GetText("adnotloaded"));
        return;
    }
    // Only an advert watched to the end continues; a skipped one leaves the
    // offer open, and a second try replaces this listener.
    Ref<VillageLifesController> self = this;
    // The listener is in place before ShowRewarded runs, so the end of the advert cannot come
    // before anyone listens.
    continueAdWatched_ = Subscription<const std::string&, const std::string&>(
        ads.rewardedCompleted, [self](const std::string&, const std::string&) {
            VillageLifesController* lives = self.get();
            if (!lives) return;
            lives->UseContinue();
            // UseContinue returns early when the continue is already spent and then does not reach
            // CloseContinuePanel, so the listener is dropped here too.
            lives->continueAdWatched_.Reset();
        });
    ads.ShowRewarded();
    Services::analytics().LogEvent("Viewed ad continue");
}

void VillageLifesController::UseContinue() {
    if (usedContinue) return;  // once per battle, however the offer is answered
    CloseContinuePanel();
    // Set before the battle resumes, so the next loss finds the offer spent. The lives are
    // restored before ContinueGameAfterAd for a similar reason: the battle must not resume with
    // none left.
    usedContinue = true;
    SetLifes(kContinueLifes);
    if (GameCurrency::instance) GameCurrency::instance->EarnCoins(kContinueCoins);
    if (GameController::instance) GameController::instance->ContinueGameAfterAd();
}

// Reached by declining the offer, by a loss after the continue is spent, and when no popup can be
// had. The offer is closed first, so a late advert cannot revive a battle already shown as lost.
void VillageLifesController::GoToRealGameOver() {
    CloseContinuePanel();
    GameController* controller = GameController::instance;
    if (controller && controller->playingUI) controller->playingUI->GoToNode("Game over");
    if (GameOverController::instance) GameOverController::instance->BuildGameOverUI_Lost();
}

// Also called when no offer is open, in which case there is nothing to reset or hide.
void VillageLifesController::CloseContinuePanel() {
    // An advert finishing after the offer has closed must not continue the battle.
    continueAdWatched_.Reset();
    if (continuePopup) continuePopup->Hide();
    continuePopup.reset();
}

}  // namespace ww
