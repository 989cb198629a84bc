/*
 * Carries one run from its settings to its report. The flags and, for a replay, the journal are
 * merged into RunSettings first; these then drive the input system, the length of each frame and
 * the tracker. The tracker keeps its own copy of the settings and samples the battle while its
 * controller exists, because some figures vanish with the scene. When the run ends, it joins those
 * samples with the digest and the counters in BattleStats.
 */
#include "app/run_report.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/game_currency.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/input/input_system.h"

namespace ww::app {

bool ResolveRunSettings(const Options& options, RunSettings& settings) {
    // Without --seed a fresh one is drawn; the JSON report prints the seed used, so that the run
    // can be played again.
    settings.seed = options.seedGiven ? options.seed : std::random_device{}();
    settings.level = options.level;
    if (options.replayPath.empty()) return true;
    std::string error;
    if (!InputJournal::Load(options.replayPath, settings.replay, error)) {
        std::fprintf(stderr, "wallwatch: cannot replay: %s\n", error.c_str());
        return false;
    }
    settings.replaying = true;
    settings.replayFrameTimes = settings.replay.FrameTimes();
    // The journal's run is the one to play again: its seed and start scene win.
    if (settings.replay.seed) {
        if (options.seedGiven && options.seed != *settings.replay.seed)
            Log::Warning("--seed ignored: the journal was recorded with seed " +
                         std::to_string(*settings.replay.seed));
        settings.seed = *settings.replay.seed;
    }
    if (settings.replay.startLevel) settings.level = *settings.replay.startLevel;
    return true;
}

float RunSettings::FrameTime(std::int64_t frame, float live) const {
    // The map's keys are int, so a larger frame number has to be turned away before the cast below
    // narrows it to some other frame's key.
    if (frame > std::numeric_limits<int>::max()) return live;  // past any journal's frames
    auto recorded = replayFrameTimes.find(int(frame));
    return recorded == replayFrameTimes.end() ? live : recorded->second;
}

void StartInput(const Options& options, const RunSettings& settings) {
    InputSystem& input = InputSystem::Get();
    if (settings.replaying) input.Replay(settings.replay);
    if (!options.recordPath.empty()) {
        input.StartRecording(options.recordPath);
        // Records the settled seed and level, not the flags' own, so a recording made during a
        // replay carries the replayed journal's values.
        input.SetRecordedRun(settings.seed, settings.level);
    }
}

bool FinishInput(const Options& options) {
    if (options.recordPath.empty()) return true;
    InputSystem* input = InputSystem::Find();
    // A recording that was asked for but has no input system left to save it counts as a failure.
    return input && input->StopRecording();
}

RunTracker::RunTracker(const RunSettings& settings)
    : settings_(settings), began_(std::chrono::steady_clock::now()) {}

// Only what goes with the battle scene: the counts of BattleStats stay until
// the next battle scene wakes, so the report reads them when it is printed.
void RunTracker::SampleBattle() {
    GameController* controller = GameController::instance;
    // Leaves the last sample in place, so the figures outlive their scene.
    if (!controller) return;
    battle_.enemiesKilled = controller->enemiesKilled;
    if (VillageLifesController* lives = VillageLifesController::instance)
        battle_.livesLeft = lives->currentLifes;
    battle_.coins = GameCurrency::totalCoins;
}

void RunTracker::Finish(Engine& engine, bool json) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    if (!json) {
        std::printf("frames %lld, game seconds %.2f, wall seconds %.3f, scene \"%s\", digest %s\n",
                    static_cast<long long>(digest.frames()), double(Time::time), wall,
                    engine.scenes().activeSceneName().c_str(), digest.hex().c_str());
        return;
    }
    nlohmann::ordered_json report = {
        {"level", settings_.level},
        {"seed", settings_.seed},
        {"frames", digest.frames()},
        {"game_seconds", Time::time},
        {"wall_seconds", wall},
        {"digest", digest.hex()},
        {"outcome", RunOutcomeName(digest.outcome())},
        {"waves_started", BattleStats::wavesStarted},
        {"enemies_spawned", BattleStats::enemiesSpawned},
        {"enemies_killed", battle_.enemiesKilled},
        {"enemies_at_gate", BattleStats::enemiesAtGate},
        {"lives_left", battle_.livesLeft},
        {"coins", battle_.coins},
        {"coins_earned", BattleStats::coinsEarned},
        {"coins_spent", BattleStats::coinsSpent},
        {"air_strikes_used", BattleStats::airstrikesUsed},
        {"stars", BattleStats::victoryStars},
        {"diamonds_credited", BattleStats::endScreenDiamonds},
    };
    // Made an object explicitly: a default json value is null, and a run without troops would
    // print null instead of {}.
    nlohmann::ordered_json troops = nlohmann::ordered_json::object();
    for (const auto& [kind, counts] : BattleStats::troops)
        troops[kind] = {
            {"bought", counts.bought}, {"upgraded", counts.upgraded}, {"sold", counts.sold}};
    report["troops"] = troops;
    // dump() without an indent keeps the whole report on one line.
    std::printf("%s\n", report.dump().c_str());
}

}  // namespace ww::app
