#include "battle/village_lifes_controller.h"

#include <cmath>
#include <string>

#include "battle/game_controller.h"
#include "levels/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"
#include "profile/my_sound.h"
#include "tuning/remote_config_downloader.h"

namespace ww {

void VillageLifesController::Awake() {
    instance = this;
}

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
        fire->transform().localScale *= 1 + Random::Range(-kFireScaleSpread, kFireScaleSpread);
    }
    extraLifes = 0;
    currentLifes = maxLifes = villageLifes();
    usedContinue = false;
    UpdateTexts();
}

void VillageLifesController::UpdateTexts() {
    if (onUpgradeLifes.HasSubscribers()) onUpgradeLifes.Raise(currentLifes);
    if (GameController::instance) GameController::instance->UpdatePrebattlePrice();
}

void VillageLifesController::ShowExtraLifes() {
    if (extraLifesText) extraLifesText->text = std::to_string(villageLifes() + extraLifes);
}

void VillageLifesController::AddExtraLife() {
    ++extraLifes;
    ShowExtraLifes();
    GameController* controller = GameController::instance;
    if (controller) controller->UpdatePrebattlePrice();
    // The chosen extras always stay affordable.
    if (controller && !controller->CanBuyExtras()) RemoveExtraLife();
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

void VillageLifesController::ConfirmPurchase() {
    if (extraLifes <= 0) return;
    currentLifes = villageLifes() + extraLifes;
    UpdateTexts();
    maxLifes = currentLifes;
    extraLifes = 0;
}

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
        if (!fire || !FireIsDue(k) || (fire->gameObject()->activeSelf() && fire->isPlaying()))
            continue;
        fire->gameObject()->SetActive(true);
        fire->Play();
    }
    if (currentLifes <= 0 && GameController::instance) GameController::instance->GameOver();
}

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

}  // namespace ww
