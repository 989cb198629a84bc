// wallwatch: parses the flags, installs the services, registers the scenes and
// runs the main loop, headless or in a window.
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "airstrike/triangule.h"
#include "app/balance.h"
#include "app/battle_autopilot.h"
#include "app/battle_bot.h"
#include "app/measurement_crowd.h"
#include "app/options.h"
#include "app/run_report.h"
#include "battle/battle_keys.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/data/game_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/input/input_system.h"
#include "platform/openal/openal_audio.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "platform/services/window_placement.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#if WALLWATCH_HAS_WINDOW
#include "platform/window/game_view.h"
#include "platform/window/png_writer.h"
#include "platform/window/window_backend.h"
#endif

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

// SIGINT or SIGTERM, once received: the loops read it and end the run through
// the normal quit path (saved data, report). The handler only sets the flag;
// SA_RESETHAND lets a second signal end a run that does not stop.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() {
    return g_stopSignal != 0;
}

void LogStopSignal() {
    if (!StopSignalled()) return;
    ww::Log::Info(std::string("stopping: ") + (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                  " received");
}

void InstallServices(const ww::app::Options& options) {
    std::error_code error;
    bool created = !options.dataDir.empty() && !std::filesystem::exists(options.dataDir, error);
    auto dir = ww::GameDataDirectory(options.dataDir);
    if (created && std::filesystem::is_directory(dir, error))
        ww::Log::Info("created the save folder " + dir.string());
    // The game's own save: a damaged file is kept aside and a fresh one started.
    ww::Services::Install(std::make_unique<ww::SqliteKeyValueStore>(
        ww::StoreFilePath(dir), ww::SqliteKeyValueStore::DamagedFile::SetAside));
    // Headless, sound is mixed into memory at the game's pace; without a
    // device the game plays silently (Open logs why).
    auto output =
        options.headless ? ww::OpenAlAudio::Output::Loopback : ww::OpenAlAudio::Output::Speakers;
    if (auto audio = ww::OpenAlAudio::Open(output)) ww::Services::Install(std::move(audio));
}

// The battle levels the scene list holds, by number (0 is the tutorial).
std::vector<int> LevelsWithData(const ww::SceneManager& scenes) {
    std::vector<int> levels;
    for (const std::string& name : scenes.sceneNames()) {
        constexpr std::string_view kPrefix = "Level ";
        if (!name.starts_with(kPrefix)) continue;
        int n = -1;
        const char* digits = name.data() + kPrefix.size();
        auto [end, error] = std::from_chars(digits, name.data() + name.size(), n);
        if (error != std::errc() || n < 0) continue;
        if (name == ww::BattleSceneName(n)) levels.push_back(n);  // "Level 0 - Tutorial" too
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// "1-12", "1, 3-5"; "none" for no levels at all.
std::string LevelListText(const std::vector<int>& levels) {
    if (levels.empty()) return "none";
    std::string text;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(levels[i]);
        if (j > i) text += "-" + std::to_string(levels[j]);
        i = j + 1;
    }
    return text;
}

// The start scene's name, or empty (with the reason on stderr) when the
// level asked for has no data.
std::string StartScene(const ww::app::Options& options, const ww::app::RunSettings& settings,
                       ww::SceneManager& scenes) {
    if (settings.level < 0) return ww::kMainMenuScene;
    std::string name = ww::BattleSceneName(settings.level);
    if (scenes.HasScene(name)) return name;
    std::string asked = settings.replaying && settings.level != options.level
                            ? "the journal " + options.replayPath + " starts in level " +
                                  std::to_string(settings.level)
                            : "--level " + std::to_string(settings.level);
    std::string missing = settings.level == 0
                              ? "the tutorial (level 0) has no data yet"
                              : "there is no level " + std::to_string(settings.level);
    std::fprintf(stderr, "wallwatch: %s: %s; the levels are: %s\n", asked.c_str(), missing.c_str(),
                 LevelListText(LevelsWithData(scenes)).c_str());
    return {};
}

// One frame of the game, folded into the run's digest. A replay steps the
// recorded frame's length; a recording keeps every length that is not the
// fixed step, which a headless replay takes when nothing is recorded.
// Returns the length stepped.
float StepAndFold(ww::Engine& engine, float liveDelta, ww::app::RunTracker& run) {
    float delta = run.settings().FrameTime(run.digest.frames() + 1, liveDelta);
    if (delta != kFixedFrame)
        if (ww::InputSystem* input = ww::InputSystem::Find()) input->RecordFrameTime(delta);
    engine.Step(delta);
    run.digest.AddFrame();
    run.SampleBattle();
    return delta;
}

// Behind by more than this (a suspended machine, a debugger), an endless run
// drops the debt instead of playing it flat out.
constexpr std::chrono::milliseconds kLongestCatchUp{250};

// --until-end stops at one hour of game time unless told otherwise.
constexpr std::int64_t kUntilEndDefaultFrames = std::int64_t(3600 / kFixedFrame + 0.5f);

// The frames a headless run may play; -1 for no limit.
std::int64_t FrameLimit(const ww::app::Options& options) {
    if (!options.untilEnd) return options.frames;
    std::int64_t limit = options.maxFrames > 0 ? options.maxFrames : kUntilEndDefaultFrames;
    return options.frames >= 0 ? std::min(limit, options.frames) : limit;
}

// A counted run plays its frames as fast as it can; an endless one is a game
// someone watches or a server: each step waits until it is due in real time.
int RunHeadless(ww::Engine& engine, const ww::app::Options& options, ww::app::RunTracker& run) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t frames = FrameLimit(options);
    const bool paced = frames < 0;
    if (paced) ww::Log::Info("playing headless in real time until SIGINT (Ctrl-C) or SIGTERM");
    ww::app::BattleAutopilot autopilot;
    ww::app::BattleBot bot;
    std::optional<ww::app::MeasurementCrowd> crowd;
    if (options.crowd > 0) crowd.emplace(options.crowd, options.level);
    auto due = Clock::now();
    while (!engine.quitRequested() && !StopSignalled() &&
           (frames < 0 || run.digest.frames() < frames)) {
        if (options.untilEnd && autopilot.BattleEnded()) break;
        if (paced) {
            auto now = Clock::now();
            if (due > now)
                std::this_thread::sleep_until(due);
            else if (now - due > kLongestCatchUp)
                due = now;
            if (StopSignalled()) break;
        }
        float stepped = StepAndFold(engine, kFixedFrame, run);
        if (options.untilEnd || options.autoplay) autopilot.AfterFrame();
        if (options.autoplay) bot.AfterFrame();
        if (crowd) crowd->AfterFrame();
        due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stepped));
    }
    LogStopSignal();
    if (!engine.quitRequested()) engine.Quit();
    return 0;
}

#if WALLWATCH_HAS_WINDOW
// What the window colours apart, in the game's own terms.
ww::SceneLegend GameLegend() {
    return {ww::tags::kGround, ww::tags::kWall, ww::layers::kEnemies, ww::kStrikeNavArea};
}

constexpr float kLongestFrame = 0.1f;  // a stall (a dragged window) is not played as a leap

// Says once in the log when a battle has reached its victory or defeat
// screen: what a script driving the window waits for.
class BattleEndLog {
public:
    void AfterFrame() {
        bool ended = watch_.BattleEnded();
        if (ended && !logged_) ww::Log::Info("the battle is over: its end screen is up");
        logged_ = ended;
    }

private:
    ww::app::BattleAutopilot watch_;  // only asked, never pressing anything
    bool logged_ = false;
};

// The window's last frame as a PNG file.
void SaveScreenshot(const ww::WindowBackend& window, const std::string& path) {
    ww::WindowBackend::FramePixels frame = window.LastFrame();
    std::string error;
    if (ww::WritePng(path, frame.width, frame.height, frame.rgb, error))
        ww::Log::Info("screenshot written to " + path);
    else
        ww::Log::Error("no screenshot: " + error);
}

// Real-time frames until the player closes the window (or --frames are done).
int RunWindow(ww::Engine& engine, const ww::app::Options& options, ww::WindowBackend& window,
              ww::app::RunTracker& run) {
    using Clock = std::chrono::steady_clock;
    ww::GameView view(GameLegend());
    window.SetPaced(options.fastForward == 0);
    window.SetCloseHandler([] { return ww::BattleKeys::TakesWindowClose(); });
    BattleEndLog ended;
    std::optional<ww::app::MeasurementCrowd> crowd;
    if (options.crowd > 0) crowd.emplace(options.crowd, options.level);
    auto last = Clock::now();
    std::int64_t frames = 0;
    while (!engine.quitRequested() && !StopSignalled() &&
           (options.frames < 0 || frames < options.frames)) {
        window.PollEvents(engine);
        if (engine.quitRequested()) break;
        auto now = Clock::now();
        float delta = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        last = now;
        // Fast-forward plays fixed steps, several per drawn frame.
        const int steps = std::max(options.fastForward, 1);
        if (options.fastForward > 0) delta = kFixedFrame;
        if (window.minimised()) {
            // Nothing to draw, and swaps may not wait for the display: do not spin.
            for (int i = 0; i < steps; ++i) StepAndFold(engine, delta, run);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } else {
            window.BeginFrame();
            view.HandlePointer(window);
            for (int i = 0; i < steps && !engine.quitRequested(); ++i)
                StepAndFold(engine, delta, run);
            view.Draw(window);
            if (!options.screenshotPath.empty() && frames + 1 == options.frames)
                window.CaptureNextFrame();
            window.EndFrame();
        }
        ++frames;
        ended.AfterFrame();
        if (crowd) crowd->AfterFrame();
    }
    ww::Log::Info(view.FrameSummary());
    if (!options.screenshotPath.empty()) SaveScreenshot(window, options.screenshotPath);
    LogStopSignal();
    if (!engine.quitRequested()) engine.Quit();
    return 0;
}

// The window when there is a display; without one, only a run with a frame
// count goes on headless (a player who asked for the window gets no silent,
// endless run in the background).
int RunWithWindowOrHeadless(ww::Engine& engine, const ww::app::Options& options,
                            ww::app::RunTracker& run) {
    std::string why;
    const std::string placement =
        (ww::GameDataDirectory(options.dataDir) / ww::kWindowPlacementFile).string();
    if (auto window = ww::WindowBackend::Open(why, 1280, 720, placement))
        return RunWindow(engine, options, *window, run);
    if (options.frames >= 0) {
        ww::Log::Warning("no window (" + why + "); playing the frames headless");
        return RunHeadless(engine, options, run);
    }
    std::fprintf(stderr, "wallwatch: no window (%s); use --headless to play without one\n",
                 why.c_str());
    return 1;
}
#endif

// Finds the levels, templates and texts before anything reads them.
bool SettleGameData(const ww::app::Options& options, const std::filesystem::path& self) {
    ww::GameData::Location location = ww::GameData::Locate(options.gameDataDir, self);
    if (!location.found()) {
        std::fprintf(stderr, "wallwatch: %s; use --game-data DIR to name the folder\n",
                     ww::GameData::DescribeMissing(location).c_str());
        return false;
    }
    ww::GameData::SetRoot(location.root);
    ww::Log::Debug("game data: " + location.root.string());
    return true;
}

// The run's main loop, with the window or without.
int Run(ww::Engine& engine, const ww::app::Options& options, ww::app::RunTracker& run) {
#if WALLWATCH_HAS_WINDOW
    return options.headless ? RunHeadless(engine, options, run)
                            : RunWithWindowOrHeadless(engine, options, run);
#else
    if (!options.headless)
        ww::Log::Warning("the window is not available in this build; playing headless");
    return RunHeadless(engine, options, run);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ww::app::ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "wallwatch: %s\nTry 'wallwatch --help'.\n", parsed.error.c_str());
        return 2;
    }
    const ww::app::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(ww::app::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("wallwatch %s\n", WALLWATCH_VERSION);
        return 0;
    }

    ww::Log::SetMinimumLevel(options.logLevel);
    // The children of --balance are this very program, whatever name it was
    // started by, and the data is found from where the program lies.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self.clear();
    if (!SettleGameData(options, self)) return 2;
    if (options.balance) {
        if (self.empty()) {
            std::fprintf(stderr, "wallwatch: --balance cannot find its own program: %s\n",
                         error.message().c_str());
            return 1;
        }
        return ww::app::RunBalance(self.string(), options.balanceLevels, options.balanceSeeds);
    }
    ww::app::RunSettings settings;
    if (!ww::app::ResolveRunSettings(options, settings)) return 2;
    InstallStopSignals();
    ww::Random::InitState(settings.seed);
    InstallServices(options);
    ww::RegisterClassWideState();
    int status = 0;
    ww::app::RunTracker run(settings);
    {
        ww::Engine engine;
        ww::OpenAlAudio::DriveFrom(engine);
        ww::RegisterGameScenes(engine.scenes());
        std::string start = StartScene(options, settings, engine.scenes());
        if (start.empty()) {
            status = 2;
        } else {
            ww::app::StartInput(options, settings);
            engine.scenes().LoadScene(start);
            status = Run(engine, options, run);
            if (status == 0)
                run.Finish(engine, options.jsonReport);  // a run that never began has none
            if (!ww::app::FinishInput(options) && status == 0) status = 1;
        }
    }
    ww::Services::ResetToDefaults();
    return status;
}
