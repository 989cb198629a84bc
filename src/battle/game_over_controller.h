#pragma once
// The two end-of-battle screens and what they pay.
//
// Victory: the battle's time, the diamonds for the kills, the coins left over;
// after one second of game time the stars come one by one, then the coins
// count down into diamonds over two real seconds. The figure the count ends on
// (kills + coins) is credited to the wallet when the count ends, or at once
// without animation if the screen goes away before (scene unload, quit). The
// double-reward button (a rewarded advert, or nothing when adverts were bought
// away) doubles it once; it credits only the difference, so the wallet always
// gets exactly the last figure shown.
//
// Defeat: a share (`lostGameCut`) of what the kills would have paid on a
// victory, credited at once; the loss is counted on the level record and the
// player data.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Button;
class GameCurrency;
class Image;
class Text;
class UIView;

class GameOverController : public Component {
public:
    // Seconds: game time before the stars and the count begin, real time
    // between stars, real time of each count.
    static constexpr float kCountDelaySeconds = 1.0f;
    static constexpr float kStarSeconds = 0.5f;
    static constexpr float kCountSeconds = 2.0f;

    static inline GameOverController* instance = nullptr;
    // A double-reward advert was watched to the end; leaving for the main
    // menu then shows no interstitial. Kept for the whole run.
    static inline bool viewedAds = false;
    // The stars of the victory screen have all been shown (cleared when the
    // stars start, so each victory waits for its own).
    static inline bool showedStars = false;

    // Scene data.
    Ref<Button> button_doubleRewards;
    Ref<UIView> doubleRewardsAttention;  // the looping animation on the double button
    Ref<Text> text_totalTime;
    Ref<Text> text_totalDiamonts;  // "+ <diamonds>"
    Ref<Text> text_totalCoins;
    Ref<Text> text_totalDiamonts_lost;  // "+ <diamonds>"
    Ref<UIView> view_gameOverButton;
    std::vector<Ref<Image>> starsImges;
    Ref<AudioSource> coinsRepeatSound;
    Ref<AudioSource> winSound;
    std::vector<AudioClip> starSounds;  // one per star, played on starSoundSource
    Ref<AudioSource> starSoundSource;
    Ref<Button> mainMenu_GO_Button, restart_GO_Button;

    bool hasDoubled = false;

    int enemiesKilled() const;
    static int diamontsPerEnemies();
    // The share of the kill diamonds a defeat pays, 0 to 1.
    static float lostGameCut();

    void BuildGameOverUI_Victory();
    void BuildGameOverUI_Lost();
    void Button_DoubleRewardsClick();
    // Doubles the victory diamonds once; nothing on a second call or before
    // a victory screen was built.
    void EarnDoubleReward();
    void DisableAllStars();

    // The diamonds this screen shows as earned (the last figure once its
    // counts are over) and what it has credited so far.
    int earnedDiamonds() const { return earnedDiamonts; }
    int creditedDiamonds() const { return credited_; }
    bool isCounting() const { return victoryBuilt_ && !countDone_; }

    // "mm:ss" of the minutes and seconds of `seconds` (whole hours dropped).
    static std::string FormatBattleTime(float seconds);
    // The defeat diamonds for `enemiesKilled`: lostGameCut of the kill diamonds.
    static int GetDefeatDiamonts(int enemiesKilled);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    Routine AdvertWait();
    Routine VictoryCount(int oldCoins, int oldDiamonds, int newDiamonds);
    Routine ShowStars(int stars);
    Routine DoubleCount(int from, int to);
    void FinishVictoryCount();
    void ApplyDouble();
    void OnDoubleAdWatched();
    void DropAdListeners();
    // Credits what `total` exceeds the credited diamonds by.
    void CreditUpTo(int total, bool animate);
    // What the victory screen owes in the end: doubled once taken.
    int VictoryTarget() const { return hasDoubled ? 2 * victoryDiamonds_ : victoryDiamonds_; }
    void SetDoubleButton(bool interactable);
    void SetLeaveButtons(bool interactable);
    void ShowDiamonds(int diamonds);

    int earnedDiamonts = 0;
    int victoryDiamonds_ = 0;  // kills plus coins left over: where the count ends
    int credited_ = 0;
    bool victoryBuilt_ = false;
    bool lostBuilt_ = false;
    bool countDone_ = false;
    Ref<GameCurrency> wallet_;  // the battle's wallet, also while the scene unloads
    Subscription<const std::string&, const std::string&> adWatched_, adSkipped_;
};

}  // namespace ww
