#pragma once
// The village's lives for one battle: the level's lives plus the extras bought
// before the battle. Each enemy reaching the gate takes one; fires light over
// the village as lives run low, and the last one ends the battle.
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
    Routine ShowContinuePanel() { co_return; }  // the continue offer comes with the battle end

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowExtraLifes();
    // Fire k burns once the lives have fallen to (k + 1) / n of the start.
    bool FireIsDue(int k) const;
};

}  // namespace ww
