// wallwatch: parses the flags, installs the services, registers the scenes and
// runs the main loop, headless or in a window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "scenes/game_scenes.h"

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

void InstallServices(const ww::app::Options& options) {
    auto dir = ww::GameDataDirectory(options.dataDir);
    ww::Services::Install(std::make_unique<ww::SqliteKeyValueStore>(ww::StoreFilePath(dir)));
}

std::string StartScene(const ww::app::Options& options, ww::SceneManager& scenes) {
    if (options.level < 0) return ww::kMainMenuScene;
    std::string name = options.level == 0 ? std::string(ww::kTutorialScene)
                                          : "Level " + std::to_string(options.level);
    if (scenes.HasScene(name)) return name;
    ww::Log::Error("There is no " + name + "; starting in the main menu");
    return ww::kMainMenuScene;
}

int RunHeadless(ww::Engine& engine, const ww::app::Options& options) {
    auto began = std::chrono::steady_clock::now();
    int frames = 0;
    while (!engine.quitRequested() && (options.frames < 0 || frames < options.frames)) {
        engine.Step(kFixedFrame);
        ++frames;
    }
    if (!engine.quitRequested()) engine.Quit();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("frames %d, game seconds %.2f, wall seconds %.3f, scene \"%s\"\n", frames,
                double(ww::Time::time), wall, engine.scenes().activeSceneName().c_str());
    return 0;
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

    ww::Random::InitState(options.seedGiven ? options.seed : std::random_device{}());
    InstallServices(options);
    int status = 0;
    {
        ww::Engine engine;
        ww::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene(StartScene(options, engine.scenes()));
        if (!options.headless)
            ww::Log::Warning("the window is not available in this build; playing headless");
        status = RunHeadless(engine, options);
    }
    ww::Services::ResetToDefaults();
    return status;
}
