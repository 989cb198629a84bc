#pragma once
// A battle-free scene for the economy: a fresh engine with a manual clock, an
// in-memory store, a recording toast and English texts (balances and
// tuning values start at 0 with every engine).
#include <memory>
#include <string>
#include <vector>

#include "economy/game_currency.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"
#include "profile/language_manager.h"
#include "profile/my_sound.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"

namespace ww::test {

class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        store = &Services::Install(std::make_unique<MemoryKeyValueStore>());
        toast = &Services::Install(std::make_unique<RecordingToast>());
        store->SetString(LanguageManager::prefsKey, LanguageManager::kEnglish);
        GameObject::Create("Language")->AddComponent<LanguageManager>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }

    // A wallet with a purchase sound, woken at once.
    GameCurrency* CreateWallet() {
        BuildScope scope;
        GameObject* object = GameObject::Create("Wallet");
        GameObject* soundObject = GameObject::Create("Purchase sound", &object->transform());
        soundObject->AddComponent<AudioSource>()->clip = {"Purchase", 0.5f};
        sound = soundObject->AddComponent<MySound>();
        GameCurrency* wallet = object->AddComponent<GameCurrency>();
        wallet->buySound = sound;
        return wallet;
    }

    // Steps the manual clock past the first second of the scene, when toasts
    // and count-up sounds are allowed.
    void PassSceneStart() { StepSeconds(1.25f); }

    MemoryKeyValueStore* store = nullptr;
    RecordingToast* toast = nullptr;
    MySound* sound = nullptr;
};

// Records what the wallet announces, in order: "coins:N", "diamonts:N", "check".
class WalletEvents {
public:
    WalletEvents()
        : coins_(GameCurrency::onUpgradeCoins,
                 [this](int v) {
                     log.push_back("coins:" + std::to_string(v));
                     coins.push_back(v);
                 }),
          diamonds_(GameCurrency::onUpgradeDiamonts,
                    [this](int v) {
                        log.push_back("diamonts:" + std::to_string(v));
                        diamonds.push_back(v);
                    }),
          check_(GameCurrency::checkPrices, [this] { log.push_back("check"); }) {}
    void Clear() {
        log.clear();
        coins.clear();
        diamonds.clear();
    }

    std::vector<std::string> log;
    std::vector<int> coins, diamonds;

private:
    Subscription<int> coins_, diamonds_;
    Subscription<> check_;
};

}  // namespace ww::test
