// wallwatch: parses the flags, installs the services, registers the scenes and
// runs the main loop, headless or in a window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "airstrike/triangule.h"
#include "app/options.h"
#include "app/run_report.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/input/input_system.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#if WALLWATCH_HAS_WINDOW
#include "platform/window/game_view.h"
#include "platform/window/window_backend.h"
#endif

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

void InstallServices(const ww::app::Options& options) {
    auto dir = ww::GameDataDirectory(options.dataDir);
    ww::Services::Install(std::make_unique<ww::SqliteKeyValueStore>(ww::StoreFilePath(dir)));
}

std::string StartScene(int level, ww::SceneManager& scenes) {
    if (level < 0) return ww::kMainMenuScene;
    std::string name = ww::BattleSceneName(level);
    if (scenes.HasScene(name)) return name;
    ww::Log::Error("There is no " + name + "; starting in the main menu");
    return ww::kMainMenuScene;
}

// One frame of the game, folded into the run's digest. A replay steps the
// recorded frame's length; a recording keeps every length that is not the
// fixed step, which a headless replay takes when nothing is recorded.
void StepAndFold(ww::Engine& engine, float liveDelta, ww::app::RunTracker& run) {
    float delta = run.settings().FrameTime(engine.frameIndex() + 1, liveDelta);
    if (delta != kFixedFrame)
        if (ww::InputSystem* input = ww::InputSystem::Find()) input->RecordFrameTime(delta);
    engine.Step(delta);
    run.digest.AddFrame();
}

int RunHeadless(ww::Engine& engine, const ww::app::Options& options, ww::app::RunTracker& run) {
    while (!engine.quitRequested() && (options.frames < 0 || run.digest.frames() < options.frames))
        StepAndFold(engine, kFixedFrame, run);
    if (!engine.quitRequested()) engine.Quit();
    return 0;
}

#if WALLWATCH_HAS_WINDOW
// What the window colours apart, in the game's own terms.
ww::SceneLegend GameLegend() {
    return {ww::tags::kGround, ww::tags::kWall, ww::layers::kEnemies, ww::kStrikeNavArea};
}

constexpr float kLongestFrame = 0.1f;  // a stall (a dragged window) is not played as a leap

// Real-time frames until the player closes the window (or --frames are done).
int RunWindow(ww::Engine& engine, const ww::app::Options& options, ww::WindowBackend& window,
              ww::app::RunTracker& run) {
    using Clock = std::chrono::steady_clock;
    ww::GameView view(GameLegend());
    auto last = Clock::now();
    int frames = 0;
    while (!engine.quitRequested() && (options.frames < 0 || frames < options.frames)) {
        window.PollEvents(engine);
        if (engine.quitRequested()) break;
        auto now = Clock::now();
        float delta = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        last = now;
        window.BeginFrame();
        view.HandlePointer(window);
        StepAndFold(engine, delta, run);
        view.Draw(window);
        window.EndFrame();
        ++frames;
        // Minimised, swaps may not wait for the display: do not spin.
        if (window.minimised()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (!engine.quitRequested()) engine.Quit();
    return 0;
}

// The window when there is a display; without one, only a run with a frame
// count can go on headless (an endless headless run could never be quit).
int RunWithWindowOrHeadless(ww::Engine& engine, const ww::app::Options& options,
                            ww::app::RunTracker& run) {
    std::string why;
    if (auto window = ww::WindowBackend::Open(why)) return RunWindow(engine, options, *window, run);
    if (options.frames >= 0) {
        ww::Log::Warning("no window (" + why + "); playing the frames headless");
        return RunHeadless(engine, options, run);
    }
    std::fprintf(stderr, "wallwatch: no window (%s); use --headless to play without one\n",
                 why.c_str());
    return 1;
}
#endif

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

    ww::app::RunSettings settings;
    if (!ww::app::ResolveRunSettings(options, settings)) return 2;
    ww::Random::InitState(settings.seed);
    InstallServices(options);
    ww::RegisterClassWideState();
    int status = 0;
    ww::app::RunTracker run(settings);
    {
        ww::Engine engine;
        ww::RegisterGameScenes(engine.scenes());
        ww::app::StartInput(options, settings);
        engine.scenes().LoadScene(StartScene(settings.level, engine.scenes()));
#if WALLWATCH_HAS_WINDOW
        status = options.headless ? RunHeadless(engine, options, run)
                                  : RunWithWindowOrHeadless(engine, options, run);
#else
        if (!options.headless)
            ww::Log::Warning("the window is not available in this build; playing headless");
        status = RunHeadless(engine, options, run);
#endif
        if (status == 0) run.Finish(engine, options.jsonReport);  // a run that never began has none
        if (!ww::app::FinishInput(options) && status == 0) status = 1;
    }
    ww::Services::ResetToDefaults();
    return status;
}
