/*
 * Drives the camera between viewpoints and checks where it stands, which index the keeper holds
 * and whether a glide is running. The battle tests call the keeper, script keys or buttons, or
 * switch build mode; they then step frames and compare the camera with a view of the rig. A glide
 * spreads over many frames, so a test has to settle before it checks a final view or starts an
 * unrelated move. The static flag isChanging tells a running glide from a finished one. The menu
 * tests build a scene of their own, where the index follows the last level played.
 */
#include "levels/camera_positions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "levels/level_progression.h"
#include "platform/engine/time.h"
#include "platform/services/key_value_store.h"
#include "support/camera_fixture.h"

namespace ww {
namespace {

using test::CameraTest;

// The smoother step written out as its polynomial, apart from the game's.
float EaseOracle(float t) {
    // At t = 1/3 this gives 0.025 - 0.185 + 0.370 = 0.21, so a third of the time covers about a
    // fifth of the way. At t = 0.5 it gives exactly half.
    return 6 * std::pow(t, 5.0f) - 15 * std::pow(t, 4.0f) + 10 * std::pow(t, 3.0f);
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(SmootherStep, EasesFromZeroToOneThroughTheMiddle) {
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(SmootherStep(t), EaseOracle(t), 1e-6f) << t;
    // The ends are compared exactly, because any remainder at 1 would leave a glide short of its
    // target.
    EXPECT_EQ(SmootherStep(0), 0);
    EXPECT_EQ(SmootherStep(1), 1);
}

TEST_F(CameraTest, TheBattleOpensOnThePreBattleViewWithTheCamerasFov) {
    LoadCameraScene();
    ExpectOn(rig.prebattleView);
    EXPECT_FALSE(CameraPositions::isChanging);
    EXPECT_EQ(keeper()._cam.get(), cam.object);
    // The keeper takes this from the camera at start; later glides bring the field of view back to
    // it.
    EXPECT_EQ(keeper().originalFov, kStartFov);
    EXPECT_EQ(keeper().positionIndex, 0);
}

TEST_F(CameraTest, StartingTheBattleGlidesToTheFirstBattleView) {
    LoadCameraScene();
    ASSERT_TRUE(hud.startBattle->Click());
    EXPECT_TRUE(CameraPositions::isChanging);
    Settle();
    ExpectOn(rig.battleViews[0]);
}

TEST_F(CameraTest, BuildModeGoesToTheBuildingViewAndLeavingItReturns) {
    Play();
    // Index 2 is chosen so that the return below can't be mistaken for a reset to the first view.
    keeper().GoToPosition(2);
    Settle();
    controller->SwitchToBuildMode(true);
    Settle();
    ExpectOn(rig.buildingView);
    controller->SwitchToBuildMode(false);
    Settle();
    // The building view doesn't overwrite positionIndex, which is how the keeper knows where to
    // return.
    ExpectOn(rig.battleViews[2]);
}

// One step from a given view of the three, numbered 0 to 2. With loop, forward from 2 wraps to 0;
// without it the index stays at 2 and no glide starts, which is what glides = false stands for.
struct StepCase {
    bool loop;
    int from;
    bool forward;
    int expected;
    bool glides;
};

class CameraStepTest : public CameraTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CameraStepTest, StepsWrapOnlyWithLoop) {
    const StepCase c = GetParam();
    Play();
    keeper().loop = c.loop;
    keeper().GoToPosition(c.from);
    // The first glide has to be over, or isChanging would still be true from it and say nothing
    // about the step.
    Settle();
    c.forward ? keeper().NextPosition() : keeper().EarlierPosition();
    EXPECT_EQ(keeper().positionIndex, c.expected);
    EXPECT_EQ(CameraPositions::isChanging, c.glides);
    Settle();
    ExpectOn(rig.battleViews[std::size_t(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CameraStepTest,
    ::testing::Values(StepCase{true, 2, true, 0, true}, StepCase{false, 2, true, 2, false},
                      StepCase{true, 0, false, 2, true}, StepCase{false, 0, false, 0, false},
                      StepCase{false, 1, true, 2, true}, StepCase{false, 1, false, 0, true}));

TEST_F(CameraTest, DStepsWhilePlayingAndAWhileBuildingDoesNothing) {
    Play();
    Script().AtNextFrame().TapKey(Key::D);
    Step(2);
    EXPECT_EQ(keeper().positionIndex, 1);
    Settle();
    ExpectOn(rig.battleViews[1]);

    controller->SwitchToBuildMode(true);
    Settle();
    // The same key works again once build mode is left below, so the mode is what blocks it here.
    Script().AtNextFrame().TapKey(Key::A);
    Step(2);
    EXPECT_EQ(keeper().positionIndex, 1);
    keeper().EarlierPosition();  // stepping back needs the battle playing
    EXPECT_EQ(keeper().positionIndex, 1);
    EXPECT_FALSE(CameraPositions::isChanging);

    controller->SwitchToBuildMode(false);
    Settle();
    Script().AtNextFrame().TapKey(Key::A);
    Step(2);
    EXPECT_EQ(keeper().positionIndex, 0);
}

TEST_F(CameraTest, KeysDoNothingWhenTheKeeperIsToldSo) {
    Play();
    keeper().canMoveWithkeyboard = false;
    Script().AtNextFrame().TapKey(Key::D);
    Step(2);
    EXPECT_EQ(keeper().positionIndex, 0);
    EXPECT_FALSE(CameraPositions::isChanging);
}

TEST_F(CameraTest, AGlideDuringAPauseTakesOneAndAHalfRealSecondsAndEndsOnTheTarget) {
    Play();
    controller->PauseGame();
    // With the scale at zero a glide on game time would never advance, so finishing shows that it
    // counts real time.
    Time::timeScale = 0;  // game time stands still
    const Vec3 start = Cam().position();
    const Vec3 target = rig.battleViews[1]->transform().position();
    keeper().GoToPosition(1);
    Step(30);
    // 30 of the 90 frames is t = 1/3, so the camera should be about 0.21 of the way along the
    // straight line.
    ExpectNear(Cam().position(), glm::mix(start, target, EaseOracle(30.0f / 90)));
    // The checks sit two frames either side of frame 90, which leaves room for rounding in the
    // summed frame times.
    Step(58);  // 88 frames: 1.467 s
    EXPECT_TRUE(CameraPositions::isChanging);
    EXPECT_NE(Cam().position(), target);
    Step(4);  // 92 frames: 1.533 s
    EXPECT_FALSE(CameraPositions::isChanging);
    ExpectOn(rig.battleViews[1]);
    EXPECT_EQ(Time::timeScale, 0);
}

TEST_F(CameraTest, ASecondGlideCancelsTheFirstAndStartsFromWhereItStopped) {
    Play();
    keeper().GoToPosition(1);
    Step(30);
    const Vec3 stoppedAt = Cam().position();
    keeper().GoToPosition(2);
    EXPECT_TRUE(CameraPositions::isChanging);
    EXPECT_EQ(Cam().position(), stoppedAt);  // the new glide starts where the old one left
    // 30 + 70 = 100 frames since the first glide began, beyond its 90, while the second is only at
    // frame 70. If the first were still running, its end would clear the flag or move the camera
    // here.
    Step(70);                                // past the end of the first glide
    EXPECT_TRUE(CameraPositions::isChanging);
    Step(kGlideFrames - 70);
    EXPECT_FALSE(CameraPositions::isChanging);
    ExpectOn(rig.battleViews[2]);
    Step(60);
    ExpectOn(rig.battleViews[2]);  // the first glide does not come back
}

TEST_F(CameraTest, AGlideBringsAZoomedFovBackToTheStartFov) {
    Play();
    cam.camera->fieldOfView = 20;
    keeper().GoToPosition(1);
    Step(45);
    // Frame 45 of 90 is t = 0.5, where the ease is also 0.5, so the expected value is midway
    // between 20 and the start value.
    EXPECT_NEAR(cam.camera->fieldOfView, 20 + (kStartFov - 20) * EaseOracle(0.5f), 0.2f);
    Settle();
    EXPECT_NEAR(cam.camera->fieldOfView, kStartFov, 1e-3f);
}

TEST_F(CameraTest, GroundViewsStepForwardAlwaysAndBackOnlyWhileBuilding) {
    Play();
    EXPECT_TRUE(keeper().ShouldShowCamMenuOnGround());
    keeper().NextBuildingGroundPosition();
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 1);
    Settle();
    ExpectOn(rig.groundViews[1]);
    keeper().EarlierGroundBuildingPosition();  // playing: no step back
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 1);

    controller->SwitchToBuildMode(true);
    Settle();
    keeper().EarlierGroundBuildingPosition();
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 0);
    // With true the keeper goes to the ground view at the current index, here 0, and not to the
    // general building view.
    keeper().GoToBuildingPosition(true);
    Settle();
    ExpectOn(rig.groundViews[0]);
    // Moves the index to 1 so that the next call, which shows view 0, can be seen to leave it
    // alone.
    keeper().NextBuildingGroundPosition();
    Settle();
    keeper().GoToGroundBuildingPosition();  // the first, the index stays
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 1);
    Settle();
    ExpectOn(rig.groundViews[0]);
}

TEST_F(CameraTest, ATowersViewpointIsGlidedToWithItsRotation) {
    Play();
    GameObject* spot = GameObject::Create("Tower view");
    // This object is in none of the keeper's lists, so the glide has to work from the object's own
    // transform and touch no index.
    spot->transform().SetPositionAndRotation({40, 8, 3}, Euler(15, 120, 0));
    keeper().GoToPosition(spot, false);
    Settle();
    ExpectOn(spot);
}

TEST_F(CameraTest, TheGroundCameraButtonsStepTheGroundViews) {
    Build();
    // The state of placing a ground troop is set by hand, without choosing a troop first. The
    // steps then come through the buttons, found by widget path, and not through direct calls to
    // the keeper.
    controller->substate = GameController::BUILDING_CHOOSING_GROUND_TROOP;
    hud.buildMenu.placeGround->Show(false);
    hud.buildMenu.cameraMenu->SetActive(true);
    Script().AtNextFrame().ActivateWidget("Battle UI/Place ground/Camera menu/Next view");
    Step(2);
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 1);
    Script().AtNextFrame().ActivateWidget("Battle UI/Place ground/Camera menu/Earlier view");
    Step(2);
    EXPECT_EQ(keeper().groundBuildingPositionsIndex, 0);
    Settle();
    ExpectOn(rig.groundViews[0]);
}

// The main menu: one viewpoint per level, starting on the last level played.
class MenuCameraTest : public test::EngineTest {
protected:
    // The builders run on LoadScene and not here, so menu is empty until a test loads "Main menu".
    // The levels are added before the camera is built, so the progression is complete when the
    // keeper starts.
    void SetUp() override {
        engine->scenes().Register("Main menu", [this] {
            auto* progression =
                GameObject::Create("Level progression")->AddComponent<LevelProgression>();
            for (int i = 0; i < kLevels; ++i) progression->levels.push_back(MakeLevel(i + 1));
            menu = BuildMenuCamera(MenuViewpoints(kLevels));
        });
        engine->scenes().Register("Level 1", [] {});
    }
    // The engine goes down first, while the installed store still exists; only then are the
    // services replaced. The reference store must not be used after that.
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    static std::shared_ptr<LevelInfo> MakeLevel(int number) {
        auto level = std::make_shared<LevelInfo>();
        level->levelNumber = number;
        return level;
    }

    static constexpr int kLevels = 4;
    // Installed while the fixture is constructed, before SetUp, so each test begins with an empty
    // store in memory and no earlier progress. Services owns the object; this is only a reference
    // to it.
    MemoryKeyValueStore& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    MenuCameraParts menu;
};

TEST_F(MenuCameraTest, AFreshInstallLooksAtTheFirstIslandAndTheMenuStepsByLevel) {
    engine->scenes().LoadScene("Main menu");
    Step();
    ASSERT_EQ(menu.levelViews.size(), std::size_t(kLevels));
    ASSERT_EQ(LevelProgression::instance->lastLevelPlayed, 0);
    EXPECT_EQ(menu.positions->positionIndex, 0);  // not -1: nothing played yet
    menu.positions->GoToPosition(3);
    // A little more than the 1.5 seconds a glide takes, so the exact comparison below sees its
    // end.
    StepSeconds(1.6f);
    EXPECT_EQ(menu.camera->transform().position(), menu.levelViews[3]->transform().position());
}

TEST_F(MenuCameraTest, AKeeperStartingAfterTheProgressionTakesTheLastLevelPlayed) {
    engine->scenes().LoadScene("Main menu");
    Step();
    // Set before the second keeper is built, because the keeper reads it when it starts. Levels
    // count from 1 and viewpoints from 0, so level 3 becomes index 2.
    LevelProgression::instance->lastLevelPlayed = 3;
    DestroyImmediate(menu.positions->gameObject());
    DestroyImmediate(menu.camera);
    menu = BuildMenuCamera(MenuViewpoints(kLevels));
    // Placed far from the level views, so a jump to it would show in the last check. It is
    // assigned before the Step that starts the keeper.
    GameObject* prebattle = GameObject::Create("Pre-battle view");
    prebattle->transform().SetPosition({0, 100, 0});
    menu.positions->prebattlePosition = prebattle;
    Step();
    EXPECT_EQ(menu.positions->positionIndex, 2);
    // The first scene of the build keeps its own framing: no pre-battle jump.
    EXPECT_EQ(menu.camera->transform().position(), menu.levelViews[0]->transform().position());
}

}  // namespace
}  // namespace ww
