#pragma once
// Command-line flags of the wallwatch program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace ww::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    // Frames to run; -1 runs until the game quits (or SIGINT / SIGTERM). An
    // endless headless run keeps to real time; a counted one runs flat out.
    std::int64_t frames = -1;
    // Play the battle to its victory or defeat screen, then exit; at most
    // maxFrames frames (0: one hour of game time).
    bool untilEnd = false;
    // A window run plays this many fixed 1/60 s steps per drawn frame, as
    // fast as the machine goes, instead of following the clock (tests play a
    // battle in the window in a fraction of its real time); 0: real time.
    int fastForward = 0;
    std::int64_t maxFrames = 0;
    // The bot plays the battle of --level through the player's own buttons
    // and taps (battle_bot.h).
    bool autoplay = false;
    // --balance: plays --levels with the bot --seeds times each (balance.h).
    bool balance = false;
    std::vector<int> balanceLevels{1};
    int balanceSeeds = 10;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    int level = -1;           // start in "Level N" instead of the main menu
    std::string dataDir;      // where the save file lives
    std::string gameDataDir;  // where the levels and templates are read from
    std::string recordPath;   // write the run's input journal here
    std::string replayPath;   // play this input journal back
    bool jsonReport = false;  // print the run report as one JSON object on stdout
    // When the window closes, its last frame is written here as a PNG.
    std::string screenshotPath;
    // A developer's measurement: the battle of --level keeps this many enemies
    // on the field (its walls and village do not fall); 0 for a normal battle.
    int crowd = 0;
    LogLevel logLevel = LogLevel::Info;  // the least important log lines shown
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace ww::app
