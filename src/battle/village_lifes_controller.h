#pragma once
// The village's lives for one battle: the level's lives plus the extras bought
// before the battle. Each enemy reaching the gate takes one; fires light over
// the village as lives run low, and the last one ends the battle. Once per
// battle the loss can be continued: five fresh lives and 100 coins, for a
// rewarded advert (or at once when adverts have been bought away).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class ParticleSystem;
class Popup;
class MySound;
class Text;

class VillageLifesController : public Component {
public:
    static inline VillageLifesController* instance = nullptr;
    static inline Event<int> onUpgradeLifes;

    // How much a fire's size varies from one fire to the next.
    static constexpr float kFireScaleSpread = 0.3f;
    // The continue offer: shown this long (game time) after the loss, with
    // what taking it gives.
    static constexpr float kContinueDelaySeconds = 0.8f;
    static constexpr int kContinueLifes = 5;
    static constexpr int kContinueCoins = 100;
    static inline const std::string kContinuePopupTemplate = "2 buttons";

    bool usedContinue = false;
    Ref<Text> extraLifesText;
    int extraLifes = 0;
    int currentLifes = 0;
    std::vector<Ref<ParticleSystem>> destructionParticles;
    Ref<MySound> villageLostLifeSound;
    Ref<Popup> continuePopup;
    int maxLifes = 0;

    // The level record's lives (10 when the battle has no record).
    int villageLifes() const;

    void AddExtraLife();
    void RemoveExtraLife();
    int GetExtraLifesCost() const;
    void ApplyExtrasChanges();
    void ConfirmPurchase();
    void LostOneLife();
    void SetLifes(int n);
    void UpdateTexts();

    bool HasUsedContinue() const { return usedContinue; }
    bool CanShowContinue() const { return !usedContinue; }
    // The continue offer, run by the battle controller when the battle is lost.
    Routine ShowContinuePanel();
    // The offer's first button without adverts: watch one first. When none
    // is ready a toast says so and the offer stays open.
    void ShowContinueAdCallback();
    // Taking the offer: five lives, 100 coins, back to the battle.
    void UseContinue();
    // Declining it: the defeat screen.
    void GoToRealGameOver();
    void CloseContinuePanel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowExtraLifes();
    // Fire k burns once the lives have fallen to (k + 1) / n of the start.
    bool FireIsDue(int k) const;
    void OpenContinuePopup();

    // Listens for the end of the continue's advert until it comes or the
    // offer closes.
    Subscription<const std::string&, const std::string&> continueAdWatched_;
};

}  // namespace ww
