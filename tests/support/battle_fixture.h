#pragma once
// A battle scene built by the game's own builders (the controller root, its
// sounds and the HUD) around a level record of the test's, with fake ads, a
// recording analytics service and a headless loading screen.
#include <memory>
#include <string>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/village_lifes_controller.h"
#include "building/buy_location.h"
#include "common/scene_names.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "levels/pos_battle_popup.h"
#include "platform/audio/audio.h"
#include "platform/engine/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/loading_screen.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "profile/my_sound.h"
#include "scenes/battle_pieces.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "waves/spawner.h"

namespace ww::test {

class BattleTest : public EngineTest {
protected:
    static constexpr int kStartingCoins = 175;
    static constexpr int kVillageLifes = 9;

    FakeAds* ads = nullptr;
    LogAnalytics* analytics = nullptr;
    HeadlessLoadingScreen* loading = nullptr;
    std::shared_ptr<LevelInfo> level;

    // The pieces of the battle scene loaded last.
    ControllerRootParts battle;
    ControllerSoundParts sounds;
    HudParts hud;
    // The parts the tests use most, by their short names.
    GameController* controller = nullptr;
    UIFlow* flow = nullptr;
    Text* speedText = nullptr;
    AudioSource* timeSFX = nullptr;
    AudioSource* music = nullptr;
    AudioSource* winSound = nullptr;
    AudioSource* looseSound = nullptr;
    VillageLifesController* lives = nullptr;
    // The cards the build menus offer; set before the scene loads.
    TroopCards troopCards;

    void SetUp() override {
        SetUpServices(false, false);
        RemoteConfigDownloader::MinTimeToShowAds = 60;

        LevelInfoData data;
        data.levelNumber = 1;
        data.startingCoins = kStartingCoins;
        data.villageLifes = kVillageLifes;
        data.hideTowerMesh = true;
        level = std::make_shared<LevelInfo>(data);

        auto& scenes = engine->scenes();
        scenes.Register(kMainMenuScene, [] {});  // build index 0
        scenes.Register("Level 1", [this] { AddBattlePieces(); });
        scenes.Register(kAdScene, [] {});
        scenes.Register(kTutorialScene, [this] { AddBattlePieces(); });
    }

    void SetUpServices(bool adsRemoved, bool interstitialReady) {
        ads = &Services::Install(std::make_unique<FakeAds>());
        if (adsRemoved) ads->RemoveAds();
        ads->SetInterstitialReady(interstitialReady);
        analytics = &Services::Install(std::make_unique<LogAnalytics>());
        loading = &Services::Install(std::make_unique<HeadlessLoadingScreen>());
    }

    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }

    // Loads a battle scene and runs its first frame (the components start).
    void LoadBattleScene(const std::string& scene = "Level 1") {
        engine->scenes().LoadScene(scene);
        Step();
    }

    // A battle that has left the pre-battle panel through its start button.
    void StartPlaying() {
        LoadBattleScene();
        ASSERT_TRUE(hud.startBattle->Click());
        ASSERT_EQ(flow->currentNode(), "Game");
    }

    // The pieces the controller needs, as the level builder makes them.
    void AddBattlePieces() {
        battle = BuildControllerRoot(level);
        controller = battle.controller;
        lives = battle.lives;
        sounds = BuildControllerSounds(*controller);
        timeSFX = sounds.speedTick;
        music = sounds.music;
        winSound = sounds.win;
        looseSound = sounds.loose;
        hud = BuildHud(*controller, troopCards);
        flow = hud.flow;
        speedText = hud.speedText;
    }
};

}  // namespace ww::test
