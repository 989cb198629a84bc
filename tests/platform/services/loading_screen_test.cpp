/*
 * Drives scene changes through LoadingScreen::LoadScene and checks, one Step at a time, what the
 * screen reports and when the target scene becomes active. The fixture registers three scenes,
 * makes "Main menu" active and then records later sceneLoaded events, so a test can tell which
 * scenes loaded and how often. A test that needs a known wait calls Install before LoadScene,
 * because the static call goes to the screen held by Services.
 */
#include "platform/services/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class LoadingScreenTest : public test::EngineTest {
protected:
    LoadingScreenTest() {
        for (const char* name : {"Main menu", "Level 1", "Level 2"})
            engine->scenes().Register(name,
                                      [name] { GameObject::Create(std::string(name) + " root"); });
        engine->scenes().LoadScene("Main menu");
        // Members are initialised before this body runs, so the subscription has already heard
        // "Main menu" load; clearing leaves just what the test itself causes.
        loaded.clear();
    }
    void TearDown() override {
        // The subscription is on an event of the engine, so it goes before the base class tears
        // down.
        sceneLoaded.Reset();
        Services::ResetToDefaults();
        EngineTest::TearDown();
    }
    HeadlessLoadingScreen& Install(int frames) {
        return Services::Install(std::make_unique<HeadlessLoadingScreen>(frames));
    }
    const std::string& active() { return engine->scenes().activeSceneName(); }

    // Declared before the subscription whose handler writes to it, so it is built first and
    // destroyed last.
    std::vector<std::string> loaded;
    Subscription<const std::string&> sceneLoaded{
        engine->scenes().sceneLoaded, [this](const std::string& name) { loaded.push_back(name); }};
};

class LoadingScreenFrames : public LoadingScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoadingScreenFrames, ProgressRisesToOneAndTheSceneIsUpAfterThatManyFrames) {
    const int frames = GetParam();
    HeadlessLoadingScreen& screen = Install(frames);
    EXPECT_EQ(screen.framesToLoad(), std::max(frames, 1)) << "a load takes at least one frame";
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 1"));
    EXPECT_TRUE(screen.isLoading());
    EXPECT_EQ(screen.targetScene(), "Level 1");
    EXPECT_FLOAT_EQ(screen.progress(), 0.0f);

    float previous = screen.progress();
    // Takes all but the last frame: with 3 this runs twice and the Step below finishes the load;
    // with 0 or 1 it is skipped and that single Step does everything.
    for (int frame = 1; frame < frames; ++frame) {
        Step();
        EXPECT_EQ(active(), "Main menu") << "the current scene runs on until the target is loaded";
        EXPECT_TRUE(screen.isLoading());
        EXPECT_GT(screen.progress(), previous) << "frame " << frame;
        EXPECT_LT(screen.progress(), 1.0f);
        previous = screen.progress();
    }
    Step();
    EXPECT_EQ(active(), "Level 1");
    EXPECT_FALSE(screen.isLoading());
    EXPECT_FLOAT_EQ(screen.progress(), 1.0f);
    EXPECT_EQ(screen.loadsCompleted(), 1);

    Step(frames + 2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level 1"})) << "loaded once";
}

INSTANTIATE_TEST_SUITE_P(Frames, LoadingScreenFrames, ::testing::Values(0, 1, 2, 3, 6));

TEST_F(LoadingScreenTest, TheDefaultScreenLoadsWithinAFewFrames) {
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 2"));
    EXPECT_TRUE(Services::loadingScreen().isLoading());
    Step(10);
    EXPECT_EQ(active(), "Level 2");
    EXPECT_FALSE(Services::loadingScreen().isLoading());
}

TEST_F(LoadingScreenTest, AnUnknownSceneIsLoggedAndNothingLoads) {
    HeadlessLoadingScreen& screen = Install(2);
    LogCapture log;
    EXPECT_FALSE(LoadingScreen::LoadScene("Level 99"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level 99"));
    EXPECT_FALSE(screen.isLoading());
    Step(5);
    EXPECT_EQ(active(), "Main menu");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(screen.loadsCompleted(), 0);
}

TEST_F(LoadingScreenTest, AnUnknownSceneLeavesALoadUnderWayAlone) {
    HeadlessLoadingScreen& screen = Install(3);
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 1"));
    // Uses one of the three frames. The two steps after the refused request complete the load only
    // if the refusal did not restart the wait.
    Step();
    LogCapture log;
    EXPECT_FALSE(LoadingScreen::LoadScene("Nowhere"));
    EXPECT_EQ(screen.targetScene(), "Level 1");
    Step(2);
    EXPECT_EQ(active(), "Level 1");
}

TEST_F(LoadingScreenTest, ANewRequestReplacesTheTargetAndStartsTheWaitAgain) {
    HeadlessLoadingScreen& screen = Install(3);
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 1"));
    Step(2);
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 2"));
    EXPECT_EQ(screen.targetScene(), "Level 2");
    EXPECT_FLOAT_EQ(screen.progress(), 0.0f);
    // Four frames have now passed since the first request, more than its three, yet just two since
    // the second, so nothing may load until the next Step.
    Step(2);
    EXPECT_EQ(active(), "Main menu");
    EXPECT_TRUE(screen.isLoading());
    Step();
    EXPECT_EQ(active(), "Level 2");
    Step(4);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level 2"})) << "the replaced target never loads";
    EXPECT_EQ(screen.loadsCompleted(), 1);
}

TEST_F(LoadingScreenTest, AReplacedScreenFinishesNothing) {
    Install(2);
    ASSERT_TRUE(LoadingScreen::LoadScene("Level 1"));
    // Takes the first screen's place while its load is pending; four steps would have been enough
    // for its two frames.
    Install(2);
    Step(4);
    EXPECT_EQ(active(), "Main menu");
    EXPECT_TRUE(loaded.empty());
}

TEST(LoadingScreenWithoutEngine, RefusesAndLogs) {
    HeadlessLoadingScreen screen;
    LogCapture log;
    EXPECT_FALSE(screen.Load("Main menu"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(screen.isLoading());
}

}  // namespace
}  // namespace ww
