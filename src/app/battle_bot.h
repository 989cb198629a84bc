#pragma once
// The bot of `--autoplay`: plays a battle through the operations a player
// has, and nothing else. Every act is input queued for the next frame — a
// press of a widget by its path, or a tap at the screen point where the main
// camera shows a build location or a broken wall section — so a recording of
// the run replays it, and a rule the player must obey binds the bot too. What
// it looks at to decide is what the screen shows: coins, prices on the
// cards, the troops standing, the enemies on the field, the air strikes left,
// the fast-wave bar.
//
// Its plan is simple and greedy. Every 30 frames, while the battle is
// playing and nothing else is under way, it does the first of:
//   0. turn the speed up to 2x (a bot has no reason to watch at 1x);
//   1. call an air strike when the wall is under attack by several enemies:
//      one it has, or, once a wave, the one offered for a rewarded advert;
//   2. buy the next troop of its plan (build locations nearest the wall
//      first; every other troop the cheapest kind, the others in turn) when
//      it can pay for it;
//   3. once every location it can reach is built, between waves and with the
//      coins in hand, sell a troop still at its first level to put the
//      costliest kind in its place;
//   4. upgrade the cheapest upgradable troop it can pay for;
//   5. repair a broken wall section, keeping the coins of the next troop
//      unless the village has lost half its lives;
//   6. drop a ground troop (the cheapest card) in front of the wall once a
//      wave, when it can spare the coins;
//   7. call the next wave early when the field is empty.
// Each operation is a short run of steps (enter build mode, tap, press the
// card, press buy, return, leave build mode); a step waits for what it
// expects to see, and one that does not come in time abandons the operation
// and backs out of the menus, so the bot never blocks the battle.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace ww {
class BuyLocation;
class BuyGroundTroopButton;
class BuyUIChooseArcherButton;
class WallCollider;
}  // namespace ww

namespace ww::app {

class BattleBot {
public:
    // Called after every frame, after the autopilot (which starts the battle
    // and declines the continue).
    void AfterFrame();

    // What the bot did, for its log lines.
    int operationsDone() const { return done_; }
    int operationsAbandoned() const { return abandoned_; }

private:
    enum class Result { Wait, Next, Fail };
    struct Step {
        std::string what;  // for the log when it fails
        std::function<Result()> run;
        int framesLeft = 0;
    };

    void Think();
    int SavingsForTroops() const;  // coins the next troop of the plan costs
    const BuyUIChooseArcherButton* PlannedCard(
        const std::vector<BuyUIChooseArcherButton*>& cards) const;
    // The normal locations nearest the wall first, without those whose taps
    // did not open them.
    std::vector<BuyLocation*> ReachableLocations() const;
    static int TowersBuilt();
    bool TrySpeedUp();
    bool TryRepair();
    bool TryAirstrike();
    bool TryBuy();
    bool TrySellForBetter();
    bool TryUpgrade();
    bool TryGroundTroop();
    bool TryFastWave();

    // Operations, as steps.
    void BuyAt(BuyLocation* location, const BuyUIChooseArcherButton* card);
    void UpgradeAt(BuyLocation* location);
    void SellAt(BuyLocation* location);
    void Repair(WallCollider* wall);
    void PlaceGroundTroop(BuyGroundTroopButton* button, const Vec3& where);

    // Step builders.
    void Then(std::string what, std::function<Result()> run, int timeoutFrames = 30);
    void Press(const std::string& path);
    void WaitFor(std::string what, std::function<bool()> condition, int timeoutFrames = 30);
    void EnterBuildMode();
    void LeaveBuildMode();
    void OpenLocation(BuyLocation* location);
    void ReturnFromMenu();
    void Abandon(const std::string& why);

    std::deque<Step> steps_;
    int thinkIn_ = 0;           // frames until the next decision
    int groundTroopWave_ = -1;  // the wave the last ground troop was dropped in
    int offerWave_ = -1;        // the wave the air strike offer was last taken in
    int nextCard_ = 0;          // the normal card the next purchase takes
    int done_ = 0, abandoned_ = 0;
    bool recovering_ = false;
    std::map<const BuyLocation*, int>
        missedTaps_;  // taps that did not open the location  // the steps queued are the way back
                      // out of an abandoned one
};

}  // namespace ww::app
