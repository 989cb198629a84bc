/*
 * Turns the command line into an Options value or one error message, stopping at the first
 * argument it cannot accept. Arguments are read from left to right, and a flag that needs a value
 * consumes the argument after it, so a repeated flag keeps its last value. Rules that tie flags to
 * each other wait until the loop has ended, which lets the flags come in any order. Nothing is
 * printed here: both the error and the usage text go back to the caller as strings.
 */
#include "app/options.h"

#include <charconv>

namespace ww::app {
namespace {

// Accepts text only when the whole of it is one number of at least minimum. from_chars skips no
// blanks and takes no plus sign, so " 5" and "+5" fail, as do an empty string and a number too
// large for T. "12x" parses as 12 but stops before the x, which the comparison with the end of the
// text catches. A number below minimum has already been written to out when false comes back, so
// callers must not use out after a failure.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T minimum) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= minimum;
}

// "3" or "1-12": the levels from the first to the last, both included.
bool ParseLevelRange(const std::string& text, std::vector<int>& levels) {
    // Splits at the first dash. "-3" has an empty first half and "3-" an empty second one, and
    // ParseNumber refuses both.
    std::size_t dash = text.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos) {
        if (!ParseNumber(text, first, 1)) return false;
        last = first;
    } else if (!ParseNumber(text.substr(0, dash), first, 1) ||
               !ParseNumber(text.substr(dash + 1), last, first)) {
        return false;
    }
    constexpr int kMostLevels = 1000;  // a typo such as 1-10000 is not a plan
    // The difference is one less than the count: 1-1000 gives 999 and passes, 1-1001 gives 1000
    // and is refused.
    if (last - first >= kMostLevels) return false;
    // Cleared only once the range is known to be good; this also removes the default level 1 that
    // Options starts with.
    levels.clear();
    for (int level = first; level <= last; ++level) levels.push_back(level);
    return true;
}

}  // namespace

// The text repeats figures the code holds elsewhere: the 60 steps are kMostSteps in ParseOptions,
// and the defaults of --levels and --seeds are the initial values in Options. A change to one of
// them has to be made in both places, and a new flag needs its entry here as well as its branch in
// ParseOptions.
std::string UsageText() {
    return "Usage: wallwatch [options]\n"
           "\n"
           "  --headless         play without a window (for tests, simulation, benchmarks)\n"
           "  --frames N         run N frames, then exit (headless: fixed 1/60 s steps, as\n"
           "                     fast as the machine allows). Without --frames a headless\n"
           "                     run keeps to real time until SIGINT (Ctrl-C) or SIGTERM,\n"
           "                     then ends with its report and saved data\n"
           "  --level N          start in battle level N instead of the main menu; a level\n"
           "                     without data (the tutorial, 0, has none yet) is refused\n"
           "  --until-end        play the battle of --level to its end: start it, decline the\n"
           "                     continue, stop at the victory or defeat screen (headless:\n"
           "                     fixed steps, as fast as the machine allows)\n"
           "  --max-frames M     with --until-end, stop after M frames at the latest\n"
           "                     (default: one hour of game time)\n"
           "  --fast-forward N   in the window, play N fixed 1/60 s steps (1-60) per drawn\n"
           "                     frame, as fast as the machine goes (no vsync, no sleep),\n"
           "                     instead of real time: a developer's and tests' fast-forward;\n"
           "                     the game plays the same, only sooner\n"
           "  --autoplay         let the bot play the battle of --level: it taps build\n"
           "                     locations, buys, upgrades and sells troops, places ground\n"
           "                     troops, calls air strikes and the next wave early\n"
           "  --balance          play --levels with the bot --seeds times each (seeds 1..K,\n"
           "                     in parallel child processes with fresh saves) and print a\n"
           "                     table per level: win rate, stars, lives, waves held, time\n"
           "  --levels A-B       the levels of --balance (default 1)\n"
           "  --seeds K          battles per level of --balance (default 10)\n"
           "  --seed S           seed the game's randomness (same seed, same battle)\n"
           "  --data-dir DIR     keep the save file in DIR\n"
           "                     (default: $XDG_DATA_HOME/wallwatch or ~/.local/share/wallwatch)\n"
           "  --game-data DIR    read the game's levels, templates and texts from DIR\n"
           "                     (default: data/ next to the program, then the install's\n"
           "                     share/wallwatch/data, then the source tree's data/)\n"
           "  --record FILE      write every frame's input to FILE (a journal, with the seed\n"
           "                     and the start level)\n"
           "  --replay FILE      play the journal FILE back with its seed and start level\n"
           "  --report json      print the run report as one JSON object on stdout\n"
           "  --screenshot FILE  when the window closes, write its last frame to FILE (PNG)\n"
           "  --crowd N          a developer's measurement: the battle of --level keeps N\n"
           "                     enemies walking (its walls and village never fall); the\n"
           "                     window logs its mean frame time and draw calls at the end\n"
           "  --log-level LEVEL  show log lines of LEVEL and above on stderr: debug, info\n"
           "                     (the default), warning or error\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // Options cannot tell a default from the same value typed by the player, for instance --seeds
    // 10, so these remember that the flag itself was there for the check at the end.
    bool levelsGiven = false, seedsGiven = false;
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Hands out the argument after the current flag and moves i onto it, so that the loop does
        // not read the value as a flag of its own. Gives null when the flag is the last argument.
        // The pointer refers into args, so it stays good for the whole call.
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)flag;
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            // The minimum's type has to match the field's, since both deduce the same T; a plain 0
            // would not compile here. Zero frames is allowed, and -1, which stands for an endless
            // run, cannot be typed.
            if (!v || !ParseNumber(*v, o.frames, std::int64_t(0)))
                return fail("--frames needs a whole number of frames (0 or more)");
        } else if (a == "--until-end") {
            o.untilEnd = true;
        } else if (a == "--fast-forward") {
            constexpr int kMostSteps = 60;  // a second of game per drawn frame
            const std::string* v = value("--fast-forward");
            // ParseNumber checks only the lower bound, so the upper one is tested after it, once
            // o.fastForward holds the new value.
            if (!v || !ParseNumber(*v, o.fastForward, 1) || o.fastForward > kMostSteps)
                return fail("--fast-forward needs a number of steps per frame (1 to 60)");
        } else if (a == "--max-frames") {
            const std::string* v = value("--max-frames");
            if (!v || !ParseNumber(*v, o.maxFrames, std::int64_t(1)))
                return fail("--max-frames needs a whole number of frames (1 or more)");
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--balance") {
            o.balance = true;
        } else if (a == "--levels") {
            const std::string* v = value("--levels");
            if (!v || !ParseLevelRange(*v, o.balanceLevels))
                return fail("--levels needs a level or a range such as 1-5");
            levelsGiven = true;
        } else if (a == "--seeds") {
            const std::string* v = value("--seeds");
            // At least one battle per level.
            if (!v || !ParseNumber(*v, o.balanceSeeds, 1))
                return fail("--seeds needs a number of battles (1 or more)");
            seedsGiven = true;
        } else if (a == "--level") {
            const std::string* v = value("--level");
            // Level 0 passes here; flags that need a battle ask for level 1 or more after the
            // loop.
            if (!v || !ParseNumber(*v, o.level, 0))
                return fail("--level needs a level number (0 or more)");
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            // The target is unsigned, for which from_chars takes no minus sign: "-1" is refused
            // instead of wrapping to a large seed.
            if (!v || !ParseNumber(*v, o.seed, std::uint32_t(0)))
                return fail("--seed needs a whole number");
            // Zero is a seed like the others, so a separate flag says whether one was chosen;
            // ResolveRunSettings draws a random seed otherwise.
            o.seedGiven = true;
        } else if (a == "--game-data") {
            const std::string* v = value("--game-data");
            if (!v || v->empty()) return fail("--game-data needs a folder");
            o.gameDataDir = *v;
        } else if (a == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            o.dataDir = *v;
        } else if (a == "--record" || a == "--replay") {
            // Both flags share the check and differ only in the field they fill. They may be given
            // together: StartInput can replay one journal while it records another.
            const std::string* v = value(a.c_str());
            if (!v || v->empty()) return fail(a + " needs a file");
            (a == "--record" ? o.recordPath : o.replayPath) = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v || v->empty()) return fail("--screenshot needs a file");
            o.screenshotPath = *v;
        } else if (a == "--crowd") {
            const std::string* v = value("--crowd");
            if (!v || !ParseNumber(*v, o.crowd, 1))
                return fail("--crowd needs a number of enemies (1 or more)");
        } else if (a == "--report") {
            const std::string* v = value("--report");
            if (!v || *v != "json") return fail("--report needs a format: json");
            o.jsonReport = true;
        } else if (a == "--log-level") {
            const std::string* v = value("--log-level");
            // A missing value and an unknown level name both end as an empty optional, so one test
            // covers the two.
            std::optional<LogLevel> level = v ? ParseLogLevel(*v) : std::nullopt;
            if (!level) return fail("--log-level needs a level: debug, info, warning or error");
            o.logLevel = *level;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // The level is -1 when --level was not given, so the test for less than 1 refuses that case
    // and level 0 alike.
    if (o.untilEnd && o.level < 1) return fail("--until-end needs --level N (a battle)");
    // maxFrames starts at 0 and the flag accepts nothing below 1, so a value above 0 means the
    // flag was given.
    if (o.maxFrames > 0 && !o.untilEnd) return fail("--max-frames goes with --until-end");
    if (o.autoplay && o.level < 1) return fail("--autoplay needs --level N (a battle)");
    if (o.crowd > 0 && o.level < 1) return fail("--crowd needs --level N (a battle)");
    // When both flags are there without --balance, the message names --levels only.
    if ((levelsGiven || seedsGiven) && !o.balance)
        return fail(std::string(levelsGiven ? "--levels" : "--seeds") + " goes with --balance");
    return {o, {}};
}

}  // namespace ww::app
