#pragma once
// A shipped battle scene (Level 1 unless told), built from its data by the
// game's own scene builders and played headless, with the enemies the pool
// made for it.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "economy/game_currency.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "scenes/game_scenes.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww::test {

class LevelBattleTest : public EngineTest {
protected:
    // Before the wall carves and the first road check lands.
    static constexpr int kSettleFrames = 5;

    GameController* controller = nullptr;

    void LoadLevel(const std::string& scene = "Level 1", unsigned seed = 7) {
        RemoteConfigDownloader::UseBuiltInValues();
        Random::InitState(seed);
        RegisterGameScenes(engine->scenes());
        ASSERT_TRUE(engine->scenes().LoadScene(scene));
        ASSERT_EQ(engine->scenes().activeSceneName(), scene);
        Step(kSettleFrames);
        controller = GameController::instance;
        ASSERT_NE(controller, nullptr);
    }

    // Leaves the pre-battle panel by its button, as the player does: the
    // spawner's routine starts.
    void StartBattle() {
        ASSERT_TRUE(UI::Click("Start battle"));
        ASSERT_EQ(controller->state, GameController::PLAYING);
    }

    // Plays without the spawner: the tests start the enemies themselves.
    void PlayWithoutWaves() { controller->state = GameController::PLAYING; }

    // The wall section of the level's map with this id ("wall_3"), or none.
    static WallCollider* Section(const std::string& id) {
        GameObject* object = GameObject::Find("Wall " + id);
        return object ? object->GetComponent<WallCollider>() : nullptr;
    }

    // A pooled enemy of the first kind started at `at`, as the spawner starts one.
    Enemy* SpawnEnemy(const Vec3& at) {
        GameObject* object = PoolingSystem::instance->InstantiateEnemy1();
        Enemy* enemy = object->GetComponent<Enemy>();
        enemy->StartEnemy(at, AngleAxis(-90, kUp), nullptr);
        return enemy;
    }

    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
};

}  // namespace ww::test
