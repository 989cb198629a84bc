#pragma once
// The village's lives for one battle. Only what the battle controller calls
// exists so far; lives, extras and the continue offer come with the walls and
// village lives.
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ww {

class VillageLifesController : public Component {
public:
    static inline VillageLifesController* instance = nullptr;

    bool usedContinue = false;
    int currentLifes = 0;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void ApplyExtrasChanges() {}                 // extra lives come later
    void ConfirmPurchase() {}                    // confirming extra lives comes later
    int GetExtraLifesCost() const { return 0; }  // the extra-lives price comes later
    Routine ShowContinuePanel() { co_return; }   // the continue offer comes later
};

}  // namespace ww
