#pragma once
// A run of the program from start to end: which seed and start level it
// plays (the flags', or a replayed journal's), its input journal, and the
// report printed when it ends: a line for people, or with --report json one
// JSON object on stdout (logs stay on stderr):
//
//   {"level":1,"seed":7,"frames":600,"game_seconds":10.0,"wall_seconds":0.4,
//    "digest":"3f2a...","outcome":"unfinished","waves_started":0,
//    "enemies_spawned":0,"enemies_killed":0,"enemies_at_gate":0,
//    "lives_left":10,"coins":300,"coins_earned":0,"coins_spent":0,
//    "air_strikes_used":0,"stars":0,"diamonds_credited":0,
//    "troops":{"archer":{"bought":2,"upgraded":1,"sold":0}}}
//
// level is -1 for a run that started in the main menu; outcome is
// "victory", "defeat" or "unfinished" (no battle ended). The battle figures
// are those of the last battle scene played (all 0 when none was); troops
// lists the kinds the player bought, upgraded or sold, by name.
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/options.h"
#include "battle/battle_digest.h"
#include "platform/input/input_journal.h"

namespace ww {
class Engine;
}

namespace ww::app {

struct RunSettings {
    std::uint32_t seed = 0;
    int level = -1;  // the start scene: -1 the main menu, 0 the tutorial, N "Level N"
    bool replaying = false;
    InputJournal replay;
    std::unordered_map<int, float> replayFrameTimes;  // the recorded frames' real lengths

    // The length to step frame `frame` by: the recorded one when replaying a
    // journal that has it, else `live` (the clock's, or the fixed step).
    float FrameTime(std::int64_t frame, float live) const;
};

// Fills the settings from the flags and the journal to replay; false (with
// the reason on stderr) when that journal cannot be read.
bool ResolveRunSettings(const Options& options, RunSettings& settings);

// Attaches the replayed journal and starts the recording, once the engine
// exists. FinishInput saves the recording; false when it could not be written.
// A recording keeps every frame's length that was not the fixed headless
// step, so a window session replays headless frame for frame.
void StartInput(const Options& options, const RunSettings& settings);
bool FinishInput(const Options& options);

class RunTracker {
public:
    explicit RunTracker(const RunSettings& settings);

    BattleDigest digest;  // folded after every frame
    const RunSettings& settings() const { return settings_; }

    // Takes the battle's figures while a battle scene is loaded.
    void SampleBattle();

    // Prints the report: a line, or the JSON object.
    void Finish(Engine& engine, bool json);

private:
    // What goes when the battle scene goes; the rest is in BattleStats.
    struct BattleFigures {
        int enemiesKilled = 0, livesLeft = 0, coins = 0;
    };

    RunSettings settings_;
    BattleFigures battle_;
    std::chrono::steady_clock::time_point began_;
};

}  // namespace ww::app
