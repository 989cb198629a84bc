/*
 * Gives battle tests a small scene that they can load, start and inspect through plain pointers.
 * SetUp installs the fake services, returns static state to known values and registers the scenes;
 * LoadBattle then builds one, and StartPlaying also takes it past the pre-battle panel. The scene
 * pointers stay null until the first load and are refilled by every later one, so a copy kept
 * across a reload is stale. The level is made once per test and shared by its battles, so what one
 * battle writes there is seen by the next.
 */
#pragma once
// A battle scene built the way the level builder lays it out, with fake ads,
// a recording analytics service and a headless loading screen.
#include <memory>
#include <string>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/sound_source.h"
#include "battle/village_lifes_controller.h"
#include "building/buy_location.h"
#include "common/scene_names.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "levels/pos_battle_popup.h"
#include "platform/engine/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/loading_screen.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "waves/spawner.h"

namespace ww::test {

class BattleTest : public EngineTest {
protected:
    static constexpr int kStartingCoins = 175;
    // Also the most lives a battle starts with, so a win with this many left is one without
    // losses.
    static constexpr int kVillageLifes = 9;

    // The three services are owned by Services. These pointers are renewed by SetUpServices and
    // must not be used after ResetToDefaults.
    FakeAds* ads = nullptr;
    LogAnalytics* analytics = nullptr;
    HeadlessLoadingScreen* loading = nullptr;
    std::shared_ptr<LevelInfo> level;

    // The objects of the battle scene loaded last.
    GameController* controller = nullptr;
    UIFlow* flow = nullptr;
    Text* speedText = nullptr;
    SoundSource* timeSFX = nullptr;
    SoundSource* music = nullptr;
    SoundSource* winSound = nullptr;
    SoundSource* looseSound = nullptr;
    VillageLifesController* lives = nullptr;

    void SetUp() override {
        SetUpServices(false, false);
        // Statics outlive a test within the same process, so each one the battle may change is set
        // again here.
        GameController::isTutorial = false;
        BuyLocation::hideTowerMesh = false;
        GameCurrency::totalCoins = 0;
        GameOverController::viewedAds = false;
        LevelProgression::wonLastLevel = false;
        PosBattlePopup::diamontsRewards = 0;
        RemoteConfigDownloader::MinTimeToShowAds = 60;

        LevelInfoData data;
        data.levelNumber = 1;
        data.startingCoins = kStartingCoins;
        data.villageLifes = kVillageLifes;
        // The opposite of the static set above, so a test can tell whether the level's value was
        // applied.
        data.hideTowerMesh = true;
        level = std::make_shared<LevelInfo>(data);

        auto& scenes = engine->scenes();
        // Registered first because the index follows the order of registration.
        scenes.Register(kMainMenuScene, [] {});  // build index 0
        scenes.Register("Level 1", [this] { BuildBattle(); });
        scenes.Register(kAdScene, [] {});
        scenes.Register(kTutorialScene, [this] { BuildBattle(); });
    }

    // May be called again in the middle of a test, but before the battle is loaded, so that the
    // scene meets the new services.
    void SetUpServices(bool adsRemoved, bool interstitialReady) {
        ads = &Services::Install(std::make_unique<FakeAds>());
        if (adsRemoved) ads->RemoveAds();
        ads->SetInterstitialReady(interstitialReady);
        analytics = &Services::Install(std::make_unique<LogAnalytics>());
        loading = &Services::Install(std::make_unique<HeadlessLoadingScreen>());
    }

    // The base goes first, while the fakes are still installed for whatever it shuts down. The
    // time scale is global, and a battle left at 2.0x would speed up the next test.
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
        Time::timeScale = 1;
    }

    // Loads a battle scene and runs its first frame (the components start).
    void LoadBattle(const std::string& scene = "Level 1") {
        engine->scenes().LoadScene(scene);
        Step();
    }

    // A battle that has left the pre-battle panel.
    void StartPlaying() {
        LoadBattle();
        controller->StartBattle();
    }

    void BuildBattle() {
        GameObject* root = GameObject::Create("Battle");
        controller = root->AddComponent<GameController>();
        // The fields are filled in before LoadBattle steps its first frame, so the components find
        // them when they start.
        controller->level = level;
        flow = root->AddComponent<UIFlow>();
        for (const char* node : {"Game", "pause", "Game over", "You won"})
            flow->AddNode(node, nullptr);
        controller->playingUI = flow;
        speedText = GameObject::Create("Speed", &root->transform())->AddComponent<Text>();
        controller->speedText = speedText;
        timeSFX = Sound(root, "Tick");
        music = Sound(root, "Music");
        winSound = Sound(root, "Win");
        looseSound = Sound(root, "Loose");
        controller->timeSFX = timeSFX;
        controller->music = music;
        controller->winSound = winSound;
        controller->looseSound = looseSound;
        controller->lastSpeedNormalModeIndex = 1;
        lives = GameObject::Create("Village")->AddComponent<VillageLifesController>();
        GameObject::Create("Battle end")->AddComponent<GameOverController>();
        GameObject::Create("Spawner")->AddComponent<Spawner>();
        GameObject::Create("Wallet")->AddComponent<GameCurrency>();
    }

    // Each sound gets an object of its own under the root, which keeps the play counts separate.
    static SoundSource* Sound(GameObject* root, const char* name) {
        return GameObject::Create(name, &root->transform())->AddComponent<SoundSource>();
    }
};

}  // namespace ww::test
