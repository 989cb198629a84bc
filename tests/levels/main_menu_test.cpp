// The main menu built by the game's own pieces around three levels of the
// test's: level 1 safe, level 2 under attack, level 3 locked. The arrows and
// the level list step the selection; labels, lock, music and sky follow it.
#include "levels/main_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "levels/camera_positions.h"
#include "levels/floating_island.h"
#include "levels/level_colors.h"
#include "levels/level_progression.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "scenes/camera_rig.h"
#include "scenes/keepers.h"
#include "scenes/main_menu_pieces.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

using Levels = std::vector<std::shared_ptr<LevelInfo>>;

// Builds a palette that differs from level to level by one number. A shade of 40 gives {40, 215,
// 90} for the first six colours, {20, 40, 40} for the ground and {40, 100, 20} for the path, so
// ground and path can be told apart too.
std::shared_ptr<LevelColorsTemplate> Colors(std::uint8_t shade) {
    const Color32 c{shade, std::uint8_t(255 - shade), 90, 255};
    const Color32 ground{20, shade, 40, 255}, path{shade, 100, 20, 255};
    return std::make_shared<LevelColorsTemplate>(
        LevelColorsTemplate{c, c, c, c, c, c, ground, path});
}

Levels MakeLevels() {
    Levels levels;
    for (int i = 0; i < 3; ++i) {
        auto level = std::make_shared<LevelInfo>();
        level->levelNumber = i + 1;
        // The shades come out as 40, 120 and 200, which all fit in a byte. A fourth level would
        // reach 280 and wrap round to 24.
        level->colors = Colors(std::uint8_t(40 + 80 * i));
        levels.push_back(level);
    }
    return levels;
}

// Holds the level data, the handles to the built menu pieces and the analytics log. The tests
// change or click one of them and read the effect in the others.
class MainMenuTest : public EngineTest {
protected:
    Levels levels = MakeLevels();
    MenuScreenParts screen;
    MenuSceneryParts scenery;
    std::vector<MenuIslandParts> islands;
    // Installed while the fixture is being constructed, so it is in place before SetUp builds the
    // menu. The reference is for reading back counts until TearDown resets the services.
    LogAnalytics& analytics = Services::Install(std::make_unique<LogAnalytics>());

    void SetUp() override {
        Services::Install(std::make_unique<MemoryKeyValueStore>());
        Services::Install(std::make_unique<FakeAds>());
        Services::Install(std::make_unique<HeadlessLoadingScreen>());
        // The builder captures the fixture, so each load of this scene refills the part handles
        // below. The levels are shared pointers: a test that edits one edits the same object the
        // menu and the progression read.
        engine->scenes().Register(kMainMenuScene, [this] {
            BuildKeepers();
            GameObject::Create("Level progression")->AddComponent<LevelProgression>()->levels =
                levels;
            islands = BuildMenuIslands(levels);
            scenery = BuildMenuScenery(levels);
            screen = BuildMenuScreen(UI::CreateCanvas("Main menu UI"), levels, scenery);
            BuildMenuCamera(MenuViewpoints(int(levels.size())));
        });
        // An empty scene is enough here; it gives the Play button a registered name to load.
        engine->scenes().Register("Level 1", [] {});
        ASSERT_TRUE(engine->scenes().LoadScene(kMainMenuScene));
        Step();
        ASSERT_NE(MainMenu::instance, nullptr);
        // The progress this test plays with (a fresh start put all under attack).
        levels[0]->state = LevelInfo::SAFE;
        levels[0]->stars = 2;
        // Level 3 is left as it was, which is locked, so the three levels cover safe, open but
        // under attack, and locked.
        levels[1]->isLocked = false;
        // The states above were written straight into the level objects, so the menu has to be
        // told to read them again.
        MainMenu::instance->SetInfo();  // level 1, now safe
        StepSeconds(1.1f);              // the fades are over
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }

    MainMenu& menu() { return *MainMenu::instance; }
    int selected() const { return LevelProgression::instance->selectedLevelIndex; }
    // Reads the colour from the first skybox in the render list, which is what would be drawn, and
    // not from the level's palette. The tests can therefore see a blend half way through.
    static Color SkyTop() {
        return RenderList<Skybox>::all().front()->material->GetColor(Skybox::kSkyTop);
    }
};

TEST_F(MainMenuTest, TheLevelListSelectsALevelAsTheArrowsDo) {
    ASSERT_EQ(screen.levelButtons.size(), 3u);
    ASSERT_TRUE(UI::Click("Level 3"));
    EXPECT_EQ(selected(), 2);
    // The camera index is checked beside the selection because the two are kept in different
    // objects and have to move together.
    EXPECT_EQ(CameraPositions::instance->positionIndex, 2);
    EXPECT_EQ(screen.levelName->text, LanguageManager::GetText("lvl3name"));
    EXPECT_FALSE(screen.levelName->text.empty());
    ASSERT_TRUE(UI::Click("Level 2"));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(CameraPositions::instance->positionIndex, 1);
    EXPECT_EQ(screen.levelName->text, LanguageManager::GetText("lvl2name"));
}

TEST_F(MainMenuTest, TheListShowsEachLevelsNumberStarsAndLock) {
    // Refreshes the list so that it reflects the stars and locks as the fixture left them.
    menu().SetInfo();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const MainMenu::LevelEntry& entry = menu().levelList[i];
        EXPECT_EQ(entry.button->label()->text, std::to_string(i + 1));
        EXPECT_EQ(entry.lock->activeSelf(), levels[i]->isLocked) << i;
        ASSERT_EQ(entry.stars.size(), 3u);
        // The first stars are lit up to the level's count. Level 1 has 2 stars, so entries 0 and 1
        // take the on colour and entry 2 the off colour.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(entry.stars[std::size_t(k)]->color,
                      k < levels[i]->stars ? menu().starOnColor : menu().starOffColor)
                << "level " << i + 1 << " star " << k;
    }
}

TEST_F(MainMenuTest, ALockedLevelLocksThePlayButtonButLabelsStillFollowIt) {
    ASSERT_TRUE(UI::Click("Next level"));  // to level 2, under attack, playable
    EXPECT_TRUE(screen.play->interactable);
    EXPECT_FALSE(screen.lock->activeSelf());
    ASSERT_TRUE(UI::Click("Next level"));  // to level 3, locked
    EXPECT_EQ(selected(), 2);
    EXPECT_FALSE(screen.play->interactable);
    EXPECT_TRUE(screen.lock->activeSelf());
    // A click on a button that is not interactable is refused and answers false, so the level
    // cannot be started this way.
    EXPECT_FALSE(UI::Click("Play"));
    // The lock affects only the button and the lock picture: the status text and the music still
    // follow the state of level 3, which is under attack.
    EXPECT_EQ(screen.levelStatus->text, LanguageManager::GetText("underattack"));
    EXPECT_EQ(screen.levelStatus->color, menu().underAttackTxtColor);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(scenery.musicBattle->volume, 1);
    EXPECT_FLOAT_EQ(scenery.musicGood->volume, 0);
}

TEST_F(MainMenuTest, TheArrowsStopAtBothEnds) {
    struct Case {
        const char* arrow;
        int from;
    };
    // Each arrow is tried from the end it points past: the last index, 2, for next and index 0 for
    // previous.
    for (const Case& c : {Case{"Next level", 2}, Case{"Previous level", 0}}) {
        SCOPED_TRACE(c.arrow);
        menu().SelectLevel(c.from);
        // Counted because a needless refresh would leave the selection and camera unchanged and so
        // go unnoticed. At an end the click must do no work at all.
        const int refreshes = menu().infoRefreshes;
        const int camera = CameraPositions::instance->positionIndex;
        ASSERT_TRUE(UI::Click(c.arrow));
        EXPECT_EQ(selected(), c.from);
        EXPECT_EQ(CameraPositions::instance->positionIndex, camera);
        EXPECT_EQ(menu().infoRefreshes, refreshes);
    }
}

TEST_F(MainMenuTest, ASafeVillageShowsItsStateInTheSafeColourAndTheMenuTheme) {
    // Goes to the level under attack first and lets its fade finish, so that the return to level 1
    // has a real change of music and sky to make.
    menu().SelectLevel(1);
    StepSeconds(1.1f);
    menu().SelectLevel(0);
    EXPECT_EQ(screen.levelStatus->text, LanguageManager::GetText("safe"));
    // This is the byte colour 255, 235, 4 divided by 255.
    EXPECT_EQ(screen.levelStatus->color, (Color{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_TRUE(screen.play->interactable);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(scenery.musicGood->volume, 1);
    EXPECT_FLOAT_EQ(scenery.musicBattle->volume, 0);
    const Color sky = SkyTop(), expected = ToColor(levels[0]->colors->skyTopColor);
    EXPECT_FLOAT_EQ(sky.r, expected.r);
    EXPECT_FLOAT_EQ(sky.g, expected.g);
}

TEST_F(MainMenuTest, TwoQuickVillagesStartTheSecondBlendAndFadeFromWhatWasReached) {
    menu().SelectLevel(1);  // under attack: war sky, battle theme
    // Stops the first blend part of the way, since the change takes about a second.
    StepSeconds(0.4f);
    const Color reached = SkyTop();
    const float good = scenery.musicGood->volume, battle = scenery.musicBattle->volume;
    // These bounds make sure the fade is truly under way and unfinished. At either end, the
    // comparisons below would not show where the second fade began.
    ASSERT_GT(good, 0.3f);
    ASSERT_LT(good, 0.9f);
    menu().SelectLevel(0);  // safe: its own sky, the menu theme
    // Both new routines ran to their first frame: t = 0 is where the first left off.
    EXPECT_NEAR(SkyTop().r, reached.r, 1.0f / 255);
    EXPECT_NEAR(SkyTop().g, reached.g, 1.0f / 255);
    EXPECT_NEAR(SkyTop().b, reached.b, 1.0f / 255);
    // The second fade has to begin at the volumes just heard. Starting it from 0 or 1 instead
    // would make an audible jump.
    EXPECT_FLOAT_EQ(scenery.musicGood->volume, good);
    EXPECT_FLOAT_EQ(scenery.musicBattle->volume, battle);
    // Counted from the second selection, this is enough for the new blend to finish. The final
    // values also show that the first blend no longer pulls towards the war sky.
    StepSeconds(1.05f);
    const Color end = SkyTop(), peace = ToColor(levels[0]->colors->skyTopColor);
    EXPECT_FLOAT_EQ(end.r, peace.r);
    EXPECT_FLOAT_EQ(end.b, peace.b);
    EXPECT_FLOAT_EQ(scenery.musicGood->volume, 1);
}

TEST_F(MainMenuTest, PlayStartsTheSelectedLevelAndCountsThePress) {
    menu().SelectLevel(0);
    ASSERT_TRUE(UI::Click("Play"));
    EXPECT_EQ(analytics.Count("Play Button"), 1);
    // The load may take several frames, so the loop steps until the scene changes. The limit of
    // ten turns a load that never comes into a failed check and not an endless test.
    for (int i = 0; i < 10 && engine->scenes().activeSceneName() != "Level 1"; ++i) Step();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Level 1");
}

TEST_F(MainMenuTest, IslandsTakeTheirLevelsColoursAndBob) {
    ASSERT_EQ(islands.size(), 3u);
    for (std::size_t i = 0; i < islands.size(); ++i) {
        const LevelColorsTemplate& colors = *levels[i]->colors;
        // Compared as bytes, which removes the small rounding differences of the float form held
        // by the material.
        EXPECT_EQ(ToColor32(islands[i].groundRenderer->material->GetColor("_BaseColor")),
                  colors.groundColor);
        EXPECT_EQ(ToColor32(islands[i].pathRenderer->material->GetColor("_BaseColor")),
                  colors.pathColor);
        // With three islands the pairs are 0-1, 1-2 and 2-0, so every pair is covered. A material
        // shared by two islands would give both the colours of whichever was painted last.
        EXPECT_NE(islands[i].groundRenderer->material,
                  islands[(i + 1) % 3].groundRenderer->material);
        // The sum is the island's own offset in the sine wave, between 0 and 9. Islands with
        // different sums are at different heights at the same moment.
        const FloatingIsland& floating = *islands[i].floating;
        EXPECT_GE(floating.sum, 0);
        EXPECT_LE(floating.sum, 9);
        // The height above the start is the sine of time multiplied by speed plus the offset,
        // scaled by the amplitude. It swings equally far above and below the start position.
        const float expected =
            float(std::sin(Time::timeSinceLevelLoad * FloatingIsland::Speed + floating.sum)) *
            FloatingIsland::ampitude;
        // The island was placed this frame from the same clock.
        EXPECT_NEAR(islands[i].island->transform().position().y - floating.startPosition().y,
                    expected, 0.05f);
        // Only the height moves, so the start positions stay evenly spaced along x: 0, one
        // spacing, two spacings.
        EXPECT_FLOAT_EQ(floating.startPosition().x, kMenuIslandSpacing * float(i));
    }
}

TEST_F(MainMenuTest, TheVersionLineAndOneCameraPositionPerLevel) {
    EXPECT_EQ(screen.version->text, LanguageManager::GetText("version") + WALLWATCH_VERSION);
    EXPECT_EQ(CameraPositions::instance->positions.size(), levels.size());
    EXPECT_TRUE(MainMenu::IsOnMainMenu());
}

TEST_F(MainMenuTest, TheHowToPlayGuidePagesToItsLastPage) {
    ASSERT_TRUE(UI::Click("How to play button"));
    ASSERT_EQ(menu().howToPlayScreens.size(), 3u);
    // Gives one flag per page in page order, so a comparison shows both which page is up and that
    // no other is.
    auto shown = [&] {
        std::vector<bool> pages;
        for (const Ref<GameObject>& page : menu().howToPlayScreens)
            pages.push_back(page->activeSelf());
        return pages;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // Two clicks reach the third page. The extra one checks that paging stays on the last page and
    // neither wraps round nor hides it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(UI::Click("Next page"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(selected(), 0) << "paging leaves the selected level alone";
    ASSERT_TRUE(UI::Click("Close"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace ww::test
