// What the battle scene builder makes of the level files, and what it does
// with files it cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/game_over_trigger.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/services/services.h"
#include "profile/my_sound.h"
#include "scenes/battle_pieces.h"
#include "scenes/game_scenes.h"
#include "scenes/level_data.h"
#include "support/engine_fixture.h"
#include "units/multiple_paths_area.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/target_areas.h"
#include "units/target_mesh.h"
#include "waves/pooling_system.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// Scene tests share process-wide state: the levels folder setting, the services and the engine.
// TearDown puts the first two back itself after the base class has taken down its own part.
class BattleSceneTest : public test::EngineTest {
protected:
    // The levels folder setting is changed back before the folder is deleted, so it never names a
    // folder that is gone. The guard keeps remove_all away from an empty path in the tests that
    // run on the shipped files.
    void TearDown() override {
        test::EngineTest::TearDown();
        SetLevelsDataDir("");
        Services::ResetToDefaults();
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    // A copy of the level files in a folder of the test's own, with the map
    // changed by `edit`.
    void UseEditedLevel1(const std::function<void(nlohmann::json&)>& edit) {
        // The process id is part of the name, so two test processes running side by side do not
        // write into each other's folder.
        folder_ = fs::temp_directory_path() / ("wallwatch-levels-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // Both shipped paths are resolved before SetLevelsDataDir below redirects them to the
        // copy. Without options copy_file throws when the target exists, so this helper can run
        // once per test.
        fs::copy_file(LevelRecordPath(1), folder_ / "level_1.level.json");
        nlohmann::json map = nlohmann::json::parse(std::ifstream(LevelMapPath(1)));
        edit(map);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a scene can read the map.
        std::ofstream(folder_ / "level_1.map.json") << map.dump(2);
        SetLevelsDataDir(folder_.string());
    }
    // The size is cast to int so that it compares with plain literals such as 5 without mixing
    // signed and unsigned numbers.
    template <typename T>
    static int Count() {
        return int(FindObjectsOfType<T>(true).size());
    }
    // Empty as long as a test has not called UseEditedLevel1; TearDown relies on that.
    fs::path folder_;
};

TEST_F(BattleSceneTest, Level1IsBuiltWithTheControllerFirstAndEveryPieceOnItsLayer) {
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene("Level 1"));
    Step();
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(engine->allObjects().front(), GameController::instance->gameObject());
    EXPECT_NE(GameController::instance->finalDestination, nullptr);
    EXPECT_EQ(Count<WallCollider>(), 5);
    EXPECT_EQ(Count<GameOverTrigger>(), 1);
    EXPECT_EQ(Count<NavMeshPathChecker>(), 1);
    EXPECT_NE(TargetMesh::instance, nullptr);
    EXPECT_GE(Count<BuyLocation>(), 8);
    int special = 0, groundPieces = 0;
    for (GameObject* o : engine->allObjects()) {
        // CompareTag gives a bool, which adds 0 or 1 to the count.
        special += o->CompareTag("SpecialBuildLocation");
        if (o->CompareTag("Ground") && o->GetComponent<BoxCollider>()) {
            ++groundPieces;
            EXPECT_TRUE(o->layer() == 12 || o->layer() == 16) << o->name();
        }
        // Matched by prefix because the rest of the name differs from blocker to blocker, as in
        // "Sight blocker central_hill".
        if (o->name().starts_with("Sight blocker")) {
            EXPECT_EQ(o->layer(), 14);
        }
    }
    EXPECT_EQ(special, 2);
    // Without this the layer check in the loop would pass just as well if no ground piece had been
    // built at all.
    EXPECT_GT(groundPieces, 0);
    for (auto* area : FindObjectsOfType<TargetAreas>()) EXPECT_EQ(area->gameObject()->layer(), 15);
    for (auto* fork : FindObjectsOfType<MultiplePathsArea>()) {
        EXPECT_EQ(fork->gameObject()->layer(), 15);
        // Two next areas make a real choice of road; the count is unsigned to match size().
        EXPECT_EQ(fork->nextAreas.size(), 2u);
    }
    for (auto* wall : FindObjectsOfType<WallCollider>()) {
        EXPECT_TRUE(wall->gameObject()->CompareTag("Wall"));
        EXPECT_NE(wall->GetComponentInChildren<WallTarget>(), nullptr) << "enemies can strike it";
    }
    ASSERT_NE(NavMeshTargetsController::instance, nullptr);
    EXPECT_EQ(NavMeshTargetsController::targets.size(), 5u) << "the five wall sections";
    // Asserted rather than expected, because the next statement dereferences the village target.
    // It has to stand exactly where the controller's final destination is.
    ASSERT_TRUE(NavMeshTargetsController::village);
    EXPECT_EQ(NavMeshTargetsController::village->transform().position(),
              GameController::instance->finalDestination->position());
}

// The pool of Level 1 is stocked from the shipped templates when the scene
// starts: idle enemies of both kinds and effects, and none of them active.
TEST_F(BattleSceneTest, Level1sPoolIsStockedFromTheShippedTemplates) {
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene("Level 1"));
    Step();
    PoolingSystem* pool = PoolingSystem::instance;
    ASSERT_NE(pool, nullptr);
    // One row of the table below. The list is held by reference, so the row looks at the pool's
    // own vector and must not outlive the pool; the count is a copy of what the pool was told to
    // stock.
    struct Stock {
        const char* kind;
        const std::vector<Ref<GameObject>>& objects;
        std::size_t count;
    };
    const Stock stocks[] = {
        {"first enemies", pool->pooled_Enemies_1, std::size_t(pool->amountToPool_Enemies_1)},
        {"second enemies", pool->pooled_Enemies_2, std::size_t(pool->amountToPool_Enemies_2)},
        {"death puffs", pool->pooled_ParticlesDeath, std::size_t(PoolingSystem::kEffectsToPool)},
    };
    for (const Stock& stock : stocks) {
        SCOPED_TRACE(stock.kind);
        // A count of 0 would match an empty list and skip the inner loop, so an unstocked pool
        // would pass unnoticed without this line.
        EXPECT_GT(stock.count, 0u);
        ASSERT_EQ(stock.objects.size(), stock.count);
        for (const Ref<GameObject>& object : stock.objects) {
            ASSERT_TRUE(object);
            EXPECT_FALSE(object->activeSelf());
        }
    }
    // Asked for after the loop, which demands that all stocked objects are idle; the enemy
    // returned here is active. Tag "Enemy" and layer 10 are the same pair the ray test of
    // Level1Battle gives its hand-made enemy.
    GameObject* enemy = pool->InstantiateEnemy1();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->activeSelf());
    EXPECT_TRUE(enemy->CompareTag("Enemy"));
    EXPECT_EQ(enemy->layer(), 10);
}

TEST_F(BattleSceneTest, Level1sWallSectionsAreHeardAndSeenBreakingAndBeingRepaired) {
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene("Level 1"));
    Step();
    // The state is set directly, so the walls are struck as in a running battle without playing
    // through the opening.
    GameController::instance->state = GameController::PLAYING;
    // Looks through the engine's objects afresh at each call, so calls before and after a blow can
    // be compared. The particle system is required too, so an object that merely shares the name
    // is not counted.
    auto effects = [](const char* name) {
        std::vector<GameObject*> found;
        for (GameObject* o : Engine::current().allObjects())
            if (o->name() == name && o->GetComponent<ParticleSystem>()) found.push_back(o);
        return found;
    };
    for (WallCollider* wall : FindObjectsOfType<WallCollider>()) {
        SCOPED_TRACE(wall->name());
        ASSERT_TRUE(wall->soundOnDestroy);
        ASSERT_TRUE(wall->rapairSound);
        // Counted anew for each wall, since effects of the walls before it may still be in the
        // scene. The checks below ask for one more than this: with 2 puffs left over, the third
        // wall must bring the number to 3.
        const std::size_t dust = effects(kWallBreakEffectName).size();
        const std::size_t sparkles = effects(kWallRepairEffectName).size();
        // A blow of the full maxLife breaks the section at once, and the true result reports the
        // break. It must come before Rapair, which is tested on a broken section.
        ASSERT_TRUE(wall->ReciveDamage(wall->maxLife));
        // Exactly 1 at each wall also shows that the walls do not share a sound source: a shared
        // one would already stand at 2 for the second wall.
        EXPECT_EQ(wall->soundOnDestroy->playCount(), 1);
        ASSERT_EQ(effects(kWallBreakEffectName).size(), dust + 1);
        // The list keeps the engine's order, so the last entry is taken as the puff that has just
        // been added.
        EXPECT_EQ(effects(kWallBreakEffectName).back()->transform().position(),
                  wall->transform().position());
        wall->Rapair();
        EXPECT_EQ(wall->rapairSound->playCount(), 1);
        EXPECT_EQ(effects(kWallRepairEffectName).size(), sparkles + 1);
    }
}

TEST_F(BattleSceneTest, Level1sControllerHasItsSoundsScreensAndVillage) {
    RegisterGameScenes(engine->scenes());
    ASSERT_TRUE(engine->scenes().LoadScene("Level 1"));
    Step();
    GameController* controller = GameController::instance;
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(GameOverController::instance, nullptr);
    // The game over controller sits on the same object as the game controller, not on one of its
    // own.
    EXPECT_EQ(GameOverController::instance->gameObject(), controller->gameObject());
    EXPECT_TRUE(controller->timeSFX && controller->music && controller->winSound &&
                controller->looseSound);
    // The references are asserted first because the checks after them read through them.
    ASSERT_TRUE(controller->playingUI);
    EXPECT_EQ(controller->playingUI->currentNode(), "Pre battle");
    ASSERT_TRUE(controller->speedText);
    EXPECT_EQ(controller->speedText->text, "1.0x");
    auto* lives = VillageLifesController::instance;
    ASSERT_NE(lives, nullptr);
    EXPECT_TRUE(lives->villageLostLifeSound);
    EXPECT_FALSE(lives->destructionParticles.empty());
    EXPECT_EQ(Camera::main(), GameObject::Find("Main Camera")->GetComponent<Camera>());
}

TEST_F(BattleSceneTest, AMapWithAMissingFieldIsRefusedByNameAndTheMenuComesUp) {
    // The rest of the map stays valid, so the refusal can come from the missing gate alone.
    UseEditedLevel1([](nlohmann::json& map) { map.erase("gate"); });
    RegisterGameScenes(engine->scenes());
    // Created before the load, so that the errors logged while loading are captured.
    LogCapture log;
    // The result is not looked at; the outcome is read from the active scene, the log and the
    // missing controller.
    engine->scenes().LoadScene("Level 1");
    EXPECT_EQ(engine->scenes().activeSceneName(), kMainMenuScene);
    // The file and the field are looked for separately, so the test does not depend on the exact
    // wording between them. LevelFiles checks the layout of these messages.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "level_1.map.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "gate"));
    EXPECT_EQ(GameController::instance, nullptr);
    Step(3);  // the menu runs on
}

}  // namespace
}  // namespace ww
