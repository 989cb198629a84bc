#pragma once
// The level detail screen: one record's name, picture, stars, rewards,
// results and battle size. Its widgets are scene data; any of them may be
// left out, and a missing one is skipped.
#include <vector>

#include "economy/price_display.h"
#include "levels/level_info.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace ww {

class LevelScreenUI : public Component {
public:
    static inline LevelScreenUI* instance = nullptr;

    Ref<Text> levelNameText;
    Ref<Image> levelImage;
    std::vector<Ref<Image>> startsImages;  // star k shows while k < stars
    bool hideRewards = true;               // rewards only until the level is won with stars
    Ref<PriceDisplay> diamondsRewardText;
    Ref<PriceDisplay> airstrikesRewardText;
    Ref<GameObject> rewardsUIobj;
    Ref<GameObject> unlockNewFeatureObj;
    bool hideStatusInfo = true;  // results only once the level is won with stars
    Ref<GameObject> statusInfoObj;
    Ref<Text> timesWonText;
    Ref<Text> timesLostText;
    Ref<Text> wavesText;
    Ref<Text> totalEnemiesText;

    void SetInfo(const LevelInfo& record);
    // Shows the level selected in the main menu (bound to a control).
    void SetCurrrentLevelInfo();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
