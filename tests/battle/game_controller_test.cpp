// The battle controller's state, speeds, build modes and notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "airstrike/air_strike_controller.h"
#include "building/buy_ground_troop_button.h"
#include "common/physics_layers.h"
#include "defenders/character_info.h"
#include "platform/physics/physics.h"
#include "profile/language_manager.h"
#include "support/battle_fixture.h"
#include "waves/pre_spwaned_character.h"

namespace ww::test {
namespace {

using GC = GameController;

class GameControllerTest : public BattleTest {};

TEST_F(GameControllerTest, FreshBattleWaitsInThePreBattlePanelAtNormalSpeed) {
    LoadBattleScene();
    EXPECT_EQ(GC::instance, controller);
    EXPECT_EQ(controller->state, GC::PRE_PLAYING);
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_FALSE(GC::CanUpdate());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(speedText->text, "1.0x");
    EXPECT_EQ(controller->currentSpeedIndex(), 1);
    EXPECT_EQ(GameCurrency::totalCoins, kStartingCoins);
    EXPECT_TRUE(BuyLocation::hideTowerMesh);
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_TRUE(Time::screenNeverSleeps);
    EXPECT_FALSE(GC::isTutorial);
    EXPECT_EQ(analytics->Count("Started level Level 1"), 1);
}

TEST_F(GameControllerTest, TheTutorialSceneIsRecognisedByName) {
    LoadBattleScene(kTutorialScene);
    EXPECT_TRUE(GC::isTutorial);
}

TEST_F(GameControllerTest, BattleTimersRunOnlyWhileBuildingOrPlaying) {
    LoadBattleScene();
    struct Case {
        GC::GameState state;
        bool canUpdate;
    };
    const Case cases[] = {
        {GC::PRE_PLAYING, false}, {GC::BUILDING, true},        {GC::PLAYING, true},
        {GC::PAUSE, false},       {GC::RESTART_SCREEN, false}, {GC::GAME_OVER, false},
        {GC::ON_MENU, false},
    };
    for (const Case& c : cases) {
        controller->SetState(c.state);
        EXPECT_EQ(GC::CanUpdate(), c.canUpdate) << "state " << int(c.state);
    }
    controller->SetPlayingtState();
    EXPECT_EQ(controller->state, GC::PLAYING);
}

TEST_F(GameControllerTest, StartButtonStartsTheBattle) {
    LoadBattleScene();
    controller->StartBattle();
    EXPECT_EQ(controller->state, GC::PLAYING);
    EXPECT_TRUE(GC::CanUpdate());
}

TEST_F(GameControllerTest, SpeedButtonCyclesNormalFastSlowNormal) {
    StartPlaying();
    struct Step {
        float speed;
        const char* text;
    };
    const Step steps[] = {{2.0f, "2.0x"}, {0.5f, "0.5x"}, {1.0f, "1.0x"}, {2.0f, "2.0x"}};
    int ticks = timeSFX->playCount();
    for (const Step& s : steps) {
        controller->ChangeSpeed();
        EXPECT_FLOAT_EQ(Time::timeScale, s.speed);
        EXPECT_EQ(speedText->text, s.text);
        EXPECT_FLOAT_EQ(timeSFX->pitch, 1 + 0.25f * s.speed);
        EXPECT_EQ(timeSFX->playCount(), ++ticks);
    }
}

TEST_F(GameControllerTest, ArbitrarySpeedsLeaveTheSpeedIndexAlone) {
    StartPlaying();
    controller->ChangeSpeed();  // fast, index 2
    controller->ChangeSpeed(3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 3.0f);
    EXPECT_EQ(speedText->text, "3.0x");
    EXPECT_FLOAT_EQ(timeSFX->pitch, 1 + 0.25f * 2.0f);  // from the index, not the value
    EXPECT_EQ(controller->currentSpeedIndex(), 2);

    int ticks = timeSFX->playCount();
    controller->SetTimeScale(3.0f);  // already at that speed: nothing
    EXPECT_EQ(timeSFX->playCount(), ticks);
    controller->SetTimeScale(1.5f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.5f);
    EXPECT_EQ(speedText->text, "1.5x");
    EXPECT_FLOAT_EQ(timeSFX->pitch, 1 + 0.25f * 1.5f);
    EXPECT_EQ(timeSFX->playCount(), ticks + 1);
    EXPECT_EQ(controller->currentSpeedIndex(), 2);

    controller->ChangeSpeed();  // the button goes on from the index
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
}

TEST_F(GameControllerTest, BuildModeRunsSlowAndLeavingItRestoresTheSpeed) {
    struct Case {
        int presses;  // speed-button presses from normal before building
        float before;
    };
    const Case cases[] = {{0, 1.0f}, {1, 2.0f}, {2, 0.5f}};
    for (const Case& c : cases) {
        StartPlaying();
        for (int i = 0; i < c.presses; ++i) controller->ChangeSpeed();
        ASSERT_FLOAT_EQ(Time::timeScale, c.before);

        controller->SwitchToBuildMode(true);
        EXPECT_EQ(controller->state, GC::BUILDING);
        EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
        EXPECT_TRUE(GC::CanUpdate());
        EXPECT_EQ(controller->lastSpeedNormalModeIndex, (1 + c.presses) % 3);

        controller->SwitchToBuildMode(false);
        EXPECT_EQ(controller->state, GC::PLAYING);
        EXPECT_FLOAT_EQ(Time::timeScale, c.before) << c.presses << " presses";
    }
}

TEST_F(GameControllerTest, BuildModeThroughATowerKeepsTheSpeedRecordedLast) {
    StartPlaying();
    controller->ChangeSpeed();  // 2.0x
    controller->SwitchToBuildMode(true);
    controller->SwitchToBuildMode(false);
    controller->ChangeSpeed();  // 0.5x, not recorded by the tower
    controller->substate = GC::BUILDING_SPECIAL_TROOPS;

    controller->EnterBuildModeViaTower();
    EXPECT_EQ(controller->state, GC::BUILDING);
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(controller->lastSpeedNormalModeIndex, 2);

    controller->SwitchToBuildMode(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 2.0f);
}

TEST_F(GameControllerTest, SpecialTroopsButtonTogglesThePage) {
    StartPlaying();
    controller->SwitchToBuildMode(true);
    auto* plate = GameObject::Create("Plate")->AddComponent<Text>();
    controller->buildingMode_SpeacilTroopsPlate = plate;

    controller->ShowSpecialTroopsButtonClick();
    EXPECT_EQ(controller->substate, GC::BUILDING_SPECIAL_TROOPS);
    EXPECT_EQ(plate->text, LanguageManager::GetText("normalTroops"));
    controller->ShowSpecialTroopsButtonClick();
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_EQ(plate->text, LanguageManager::GetText("special"));
    EXPECT_EQ(controller->state, GC::BUILDING);
}

TEST_F(GameControllerTest, EachBuildNotificationIsRaisedOnceInOrder) {
    StartPlaying();
    std::vector<std::string> heard;
    auto note = [&heard](const char* what) { return [&heard, what] { heard.push_back(what); }; };
    Subscription<> go(GC::onGoToBuildMode, note("go"));
    Subscription<> exit(GC::onExitBuildMode, note("exit"));
    Subscription<> enterGround(GC::onEnterGroundBuildMode, note("enter ground"));
    Subscription<> exitGround(GC::onExitGroundBuildMode, note("exit ground"));
    Subscription<> place(GC::onPlaceGroundTroop, note("place"));
    Subscription<bool> tower(GC::onSetTowerActive,
                             [&heard](bool on) { heard.push_back(on ? "tower on" : "tower off"); });
    Subscription<bool> special(GC::onSetSpecialTowerActive, [&heard](bool on) {
        heard.push_back(on ? "special on" : "special off");
    });

    controller->SwitchToBuildMode(true);
    controller->OnEnterGroundBuildMode();
    controller->GoBackToBuildMode();
    controller->OnExitGroundBuildMode();
    controller->SetTowerActive(false);
    controller->SetSpecialTowersActive(true);
    controller->OnPlaceGroundTroopEvent();
    controller->Back_BuildMode_PlaceGround(true);
    controller->Back_BuildMode_PlaceGround(false);
    controller->SwitchToBuildMode(false);
    controller->EnterBuildModeViaTower();

    const std::vector<std::string> expected = {
        "go",         "enter ground", "exit ground", "exit ground", "tower off",
        "special on", "place",        "place",       "exit",        "go",
    };
    EXPECT_EQ(heard, expected);
}

TEST_F(GameControllerTest, BuildModeNotificationSeesTheStateBeforeTheSwitch) {
    StartPlaying();
    std::vector<GC::GameState> seen;
    Subscription<> go(GC::onGoToBuildMode, [&] { seen.push_back(GC::instance->state); });
    Subscription<> exit(GC::onExitBuildMode, [&] { seen.push_back(GC::instance->state); });
    controller->SwitchToBuildMode(true);
    controller->SwitchToBuildMode(false);
    // Entering announces before the state changes; leaving after it.
    EXPECT_EQ(seen, (std::vector<GC::GameState>{GC::PLAYING, GC::PLAYING}));
}

TEST_F(GameControllerTest, AFailingGroundExitHandlerIsLoggedAndPassedOn) {
    StartPlaying();
    Subscription<> failing(GC::onExitGroundBuildMode,
                           [] { throw std::runtime_error("marker broke"); });
    LogCapture log;
    EXPECT_THROW(controller->GoBackToBuildMode(), std::runtime_error);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "marker broke"));
}

TEST_F(GameControllerTest, ConfirmingAGroundTroopChargesItsPriceAndRaisesOnlyRisingOnes) {
    struct Case {
        bool increasePrice;
        int timesBrought;
        int coinsAfter;  // of kStartingCoins (175), after one troop at 100
        int nextPrice;
    };
    for (const Case c : {Case{true, 1, 75, 150}, Case{false, 0, 75, 100}}) {
        StartPlaying();
        controller->SwitchToBuildMode(true);
        CharacterInfo info;
        info.price = Price(GameCurrency::COINS, 100);
        info.increasePrice = c.increasePrice;
        info.incresePriceAmount = 1.5f;
        auto* button = GameObject::Create("Buy scarecrow")->AddComponent<BuyGroundTroopButton>();
        button->character = &info;
        controller->substate = GC::BUILDING_CHOOSING_GROUND_TROOP;
        controller->buttonBuyCharacter = button;
        controller->spawnedGroundCharacter = std::make_shared<PreSpwanedCharacter>();
        controller->spawnedInfo = &info;
        int placed = 0;
        Subscription<> place(GC::onPlaceGroundTroop, [&placed] { ++placed; });

        controller->Back_BuildMode_PlaceGround(true);
        EXPECT_EQ(placed, 1);
        EXPECT_EQ(GameCurrency::totalCoins, c.coinsAfter);
        EXPECT_EQ(button->timesBrought, c.timesBrought);
        EXPECT_EQ(button->GetPrice().cost, c.nextPrice);
        EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
        EXPECT_FALSE(controller->spawnedGroundCharacter);
        EXPECT_FALSE(controller->buttonBuyCharacter);
        EXPECT_EQ(controller->spawnedInfo, nullptr);
    }
}

TEST_F(GameControllerTest, ARisingPriceGrowsGeometricallyAndIsTruncatedOnce) {
    CharacterInfo info;
    info.price = Price(GameCurrency::COINS, 100);
    info.increasePrice = true;
    info.incresePriceAmount = 1.5f;
    auto* button = GameObject::Create("Buy spikes")->AddComponent<BuyGroundTroopButton>();
    button->character = &info;
    std::vector<int> prices;
    for (int bought = 0; bought < 4; ++bought) {
        button->timesBrought = bought;
        button->UpdateProductPrice();
        prices.push_back(button->GetPrice().cost);
    }
    EXPECT_EQ(prices, (std::vector<int>{100, 150, 225, 337}));
}

TEST_F(GameControllerTest, CancellingAGroundTroopRaisesNothingAndClearsTheGhost) {
    StartPlaying();
    controller->SwitchToBuildMode(true);
    controller->substate = GC::BUILDING_CHOOSING_GROUND_TROOP;
    controller->spawnedGroundCharacter = std::make_shared<PreSpwanedCharacter>();
    int placed = 0;
    Subscription<> place(GC::onPlaceGroundTroop, [&placed] { ++placed; });
    controller->Back_BuildMode_PlaceGround(false);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_FALSE(controller->spawnedGroundCharacter);
}

TEST_F(GameControllerTest, AGhostOutsideTheStrikeAreaCannotBePlaced) {
    StartPlaying();
    controller->SwitchToBuildMode(true);
    controller->substate = GC::BUILDING_CHOOSING_GROUND_TROOP;
    auto ghost = std::make_shared<PreSpwanedCharacter>();
    ghost->characterPrefeb = GameObject::Create("Ghost");
    controller->spawnedGroundCharacter = ghost;
    auto* placeButton = UI::CreateButton("Place", UI::CreateCanvas("HUD"), "place");
    controller->placeGroundItemButton = placeButton;
    ASSERT_TRUE(placeButton->interactable);
    Step();
    EXPECT_FALSE(placeButton->interactable);

    // Turning the ghost turns its object about the vertical axis.
    controller->TurnObjRight();
    Vec3 facing = ghost->TransformX()->forward();
    EXPECT_NEAR(facing.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(facing.y, 0, 1e-4f);
    controller->TurnObjLeft();
    EXPECT_NEAR(ghost->TransformX()->forward().z, 1, 1e-4f);
}

TEST_F(GameControllerTest, APlaceNearAnEnemyInsideTheStrikeAreaCannotBeTakenButAFreeOneCan) {
    // One big strike-area triangle under the ghost, which stands at the origin.
    struct Case {
        const char* what;
        bool overArea;
        int layer;  // of the one other object; -1 for none
        float distance;
        bool placeable;
    };
    const Case cases[] = {
        {"a clear spot", true, -1, 0, true},
        {"an enemy inside the keep-away distance", true, layers::kEnemies, 1.5f, false},
        {"an enemy beyond the keep-away distance", true, layers::kEnemies, 3, true},
        {"a blocker on the spot", true, layers::kGround, 0, false},
        {"a blocker a little way off", true, layers::kGround, 1.5f, true},
        {"an object of another layer on the spot", true, 0, 0, true},
        {"a clear spot outside the area", false, -1, 0, false},
    };
    for (const Case& c : cases) {
        StartPlaying();
        AirStrikeController::triangules.clear();  // this test's area, not the map's
        if (c.overArea)
            AirStrikeController::triangules.emplace_back(Vec3{-50, 0, -50}, Vec3{-50, 0, 100},
                                                         Vec3{100, 0, -50});
        controller->SwitchToBuildMode(true);
        controller->substate = GC::BUILDING_CHOOSING_GROUND_TROOP;
        auto ghost = std::make_shared<PreSpwanedCharacter>();
        ghost->characterPrefeb = GameObject::Create("Ghost");
        ghost->minDistanceFromEnemy = 2;
        controller->spawnedGroundCharacter = ghost;
        auto* placeButton = UI::CreateButton("Place", UI::CreateCanvas("HUD"), "place");
        controller->placeGroundItemButton = placeButton;
        placeButton->interactable = !c.placeable;  // the step must write the answer
        if (c.layer >= 0) {
            GameObject* other = GameObject::Create("Other");
            other->SetLayer(c.layer);
            other->transform().localPosition = {c.distance, 0, 0};
            other->AddComponent<SphereCollider>()->radius = 0.05f;
            Physics::SyncTransforms();
        }
        Step();
        EXPECT_EQ(placeButton->interactable, c.placeable) << c.what;
    }
}

// ---- pause and focus

TEST_F(GameControllerTest, PausingResetsTheSpeedAndResumingKeepsIt) {
    StartPlaying();
    controller->ChangeSpeed();  // 2.0x
    controller->PauseGame();
    EXPECT_EQ(controller->state, GC::PAUSE);
    EXPECT_FALSE(GC::CanUpdate());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(controller->currentSpeedIndex(), 1);
    EXPECT_TRUE(ads->banner().visible);
    EXPECT_EQ(ads->banner().size, BannerSize::Standard);
    EXPECT_EQ(ads->banner().position, BannerPosition::Bottom);

    controller->ContinueGame();
    EXPECT_EQ(controller->state, GC::PLAYING);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    controller->ChangeSpeed();
    EXPECT_FLOAT_EQ(Time::timeScale, 2.0f);
}

TEST_F(GameControllerTest, BannerWatchHidesThePauseBannerOnceTheBattleGoesOn) {
    ads->SetInitialized(false);
    StartPlaying();
    Step(10);
    EXPECT_EQ(ads->rewardedLoads(), 0);  // waits for the ad service
    ads->SetInitialized(true);
    Step();
    EXPECT_EQ(ads->rewardedLoads(), 1);

    controller->PauseGame();
    StepSeconds(3);
    EXPECT_TRUE(ads->banner().visible);  // the pause screen keeps its banner
    controller->ContinueGame();
    StepSeconds(1.4f);
    EXPECT_FALSE(ads->banner().visible);
}

TEST_F(GameControllerTest, WithAdsRemovedThePauseShowsNoBannerAndNothingIsPreloaded) {
    ads->RemoveAds();
    StartPlaying();
    Step(5);
    controller->PauseGame();
    EXPECT_EQ(controller->state, GC::PAUSE);
    EXPECT_FALSE(ads->banner().visible);
    EXPECT_FALSE(ads->banner().loaded);
    EXPECT_EQ(ads->rewardedLoads(), 0);
}

TEST_F(GameControllerTest, LosingFocusPausesOnlyAPlayingBattleOutsideTheTutorial) {
    struct Case {
        const char* scene;
        GC::GameState state;
        bool paused;
        GC::GameState after;
        const char* node;
    };
    // Where nothing pauses, the flow stays on the panel it opened with.
    const Case cases[] = {
        {"Level 1", GC::PLAYING, true, GC::PAUSE, "pause"},
        {"Level 1", GC::PLAYING, false, GC::PLAYING, "Pre battle"},
        {"Level 1", GC::BUILDING, true, GC::BUILDING, "Pre battle"},
        {"Level 1", GC::PRE_PLAYING, true, GC::PRE_PLAYING, "Pre battle"},
        {"Level 1", GC::GAME_OVER, true, GC::GAME_OVER, "Pre battle"},
        {kTutorialScene, GC::PLAYING, true, GC::PLAYING, "Pre battle"},
    };
    for (const Case& c : cases) {
        LoadBattleScene(c.scene);
        controller->SetState(c.state);
        engine->SetApplicationPause(c.paused);
        EXPECT_EQ(controller->state, c.after) << c.scene << " state " << int(c.state);
        EXPECT_EQ(flow->currentNode(), c.node) << c.scene << " state " << int(c.state);
    }
}

TEST_F(GameControllerTest, PauseButtonDoesNothingInTheTutorial) {
    LoadBattleScene(kTutorialScene);
    controller->StartBattle();
    controller->PauseGame();
    EXPECT_EQ(controller->state, GC::PLAYING);
}

TEST_F(GameControllerTest, PlayTimeCountsRealSecondsWhileBuildingOrPlaying) {
    LoadBattleScene();
    StepSeconds(1);
    EXPECT_FLOAT_EQ(controller->timeCounter, 0);  // pre-battle panel
    controller->StartBattle();
    controller->ChangeSpeed();  // 2.0x: game time runs twice as fast, the counter does not
    StepSeconds(1);
    EXPECT_NEAR(controller->timeCounter, 1.0f, 0.02f);
    controller->SwitchToBuildMode(true);
    StepSeconds(1);
    EXPECT_NEAR(controller->timeCounter, 2.0f, 0.02f);
    controller->PauseGame();
    StepSeconds(1);
    EXPECT_NEAR(controller->timeCounter, 2.0f, 0.02f);
}

}  // namespace
}  // namespace ww::test
