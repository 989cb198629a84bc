// The start scene as the game builds it.
#include <gtest/gtest.h>

#include "levels/level_progression.h"
#include "platform/services/loading_screen.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "scenes/game_scenes.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Starts the menu as a new player meets it, selects the first level, presses play and follows the
// scene change into the battle; the base teardown comes before the services are reset, so the
// scene goes down with its services still in place.
class MainMenuSceneTest : public test::EngineTest {
protected:
    void TearDown() override {
        test::EngineTest::TearDown();
        Services::ResetToDefaults();
    }
};

TEST_F(MainMenuSceneTest, AFreshInstallCanPlayLevelOneFromTheList) {
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene(kMainMenuScene));
    Step();
    ASSERT_NE(LevelProgression::instance, nullptr);
    Button* level1 = UI::Find<Button>("Level 1");
    ASSERT_NE(level1, nullptr);
    EXPECT_TRUE(level1->interactable);
    // The list selects the level; the play button starts it.
    ASSERT_TRUE(UI::Click("Level 1"));
    EXPECT_EQ(LevelProgression::instance->selectedLevelIndex, 0);
    ASSERT_TRUE(UI::Click("Play"));
    // The scene change may take several frames, so up to ten steps are allowed and the loop ends
    // early on arrival.
    for (int i = 0; i < 10 && engine->scenes().activeSceneName() != "Level 1"; ++i) Step();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Level 1");
}

}  // namespace
}  // namespace ww
