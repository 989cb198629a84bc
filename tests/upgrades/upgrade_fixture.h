#pragma once
// Scenes for the upgrades: "Main menu" and "Battle" each hold the text
// manager, a wallet and the run's upgrade controller (whose later copies
// remove themselves), with an in-memory store, a recording toast, recorded
// analytics and a headless loading screen. The tuning factor of the prices is
// its shipped default, 1.73.
#include <memory>
#include <string>

#include "economy/game_currency.h"
#include "economy/upgrades/incremental_upgrade.h"
#include "economy/upgrades/upgrade_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/analytics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"
#include "profile/language_manager.h"
#include "profile/my_encriptation.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"

namespace ww::test {

class UpgradeTest : public EngineTest {
protected:
    static constexpr float kPowFactor = 1.73f;

    void SetUp() override {
        store = &Services::Install(std::make_unique<MemoryKeyValueStore>());
        toast = &Services::Install(std::make_unique<RecordingToast>());
        analytics = &Services::Install(std::make_unique<LogAnalytics>());
        loading = &Services::Install(std::make_unique<HeadlessLoadingScreen>());
        store->SetString(LanguageManager::prefsKey, LanguageManager::kEnglish);
        RemoteConfigDownloader::UpgradePowFactor = kPowFactor;
        for (const char* scene : {"Main menu", "Battle"}) {
            engine->scenes().Register(scene, [this] { BuildScene(); });
        }
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    virtual void BuildScene() {
        GameObject::Create("Language")->AddComponent<LanguageManager>();
        GameObject::Create("Wallet")->AddComponent<GameCurrency>();
        GameObject::Create("Upgrades")->AddComponent<UpgradeController>();
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine->scenes().LoadScene(scene));
        Step();
    }
    // Past the first second of a scene, when the wallet's toasts are shown.
    void PassSceneStart() { StepSeconds(1.25f); }

    static UpgradeController& Controller() { return *UpgradeController::instance; }
    static std::string Saved(int steps) {
        return MyEncriptation::Encript(std::to_string(steps) + ":");
    }

    MemoryKeyValueStore* store = nullptr;
    RecordingToast* toast = nullptr;
    LogAnalytics* analytics = nullptr;
    HeadlessLoadingScreen* loading = nullptr;
};

// A hand-made upgrade: every step of `curveValue` points, diamonds.
inline IncrementalUpgrade MakeUpgrade(float curveValue, int cost = 100, int maxSteps = -1,
                                      float roundTo = 1) {
    IncrementalUpgrade upgrade;
    upgrade.nameRef = "testupgrade";
    upgrade.descriptionRef = "testupgradedesc";
    upgrade.analitcsEventName = "Test upgrade";
    upgrade.upgradeCurve = KeyframeCurve({{0, curveValue, 0, 0}});
    upgrade.initialPrice = Price(GameCurrency::DIAMONTS, cost);
    upgrade.price = upgrade.initialPrice;
    upgrade.maxTimesBrought = maxSteps;
    upgrade.roundToNearst = roundTo;
    return upgrade;
}

}  // namespace ww::test
