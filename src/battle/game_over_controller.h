#pragma once
// Builds the end-of-battle screens. Only what the battle controller calls
// TODO(battle-end): exists so far; the screens and their rewards come with the battle end.
#include "platform/engine/component.h"

namespace ww {

class GameOverController : public Component {
public:
    static inline GameOverController* instance = nullptr;
    // A double-reward advert was watched to the end during this run.
    static inline bool viewedAds = false;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void BuildGameOverUI_Victory() {}  // TODO(battle-end): the victory screen comes later
    void BuildGameOverUI_Lost() {}     // TODO(battle-end): the defeat screen comes later
};

}  // namespace ww
