#pragma once
// Plays a battle to its end without a player (`--until-end`): leaves the
// pre-battle panel by its start button, declines the continue offer, and
// says when the battle's screen flow has reached its victory or defeat
// screen. It presses the same buttons a player presses, through the input
// system (a recording of the run holds the presses), so the battle it plays
// is the one a player who does nothing else would see.
namespace ww::app {

class BattleAutopilot {
public:
    // Called after every frame; presses what is due.
    void AfterFrame();
    // The battle's flow is on "You won" or "Game over", and the victory
    // screen has finished counting its reward.
    bool BattleEnded() const;

private:
    bool started_ = false;
    bool declined_ = false;
};

}  // namespace ww::app
