// The spike trap as its shipped template makes it: its passes of blows, its
// wear, the battle states it works in, and the pooled enemies that leave it
// without walking out.
#include "units/ground_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/game_controller.h"
#include "platform/engine/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "support/world_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "waves/pooling_system.h"

namespace ww::test {
namespace {

using GC = GameController;
using RCD = RemoteConfigDownloader;

// A frame time whose sums are exact, so that passes fall on exact times.
constexpr float kDt = 1.0f / 64;
constexpr int kFramesPerSecond = 64;
constexpr float kEnemyLife = 1000;

class GroundDamageTest : public WorldTest {
protected:
    const Vec3 kTrapAt{10, 0, 10};
    // Inside the trap's 2 x 2 volume, far enough apart to stand side by side.
    const Vec3 kLeft = kTrapAt + Vec3{-0.5f, 0, 0}, kRight = kTrapAt + Vec3{0.5f, 0, 0};
    const Vec3 kFar{30, 0, 10};

    GroundDamage* trap = nullptr;
    Ref<GameObject> trapObject;

    void LoadTrap(int maxDamage = 100) {
        RCD::SpikesMaxDamage = maxDamage;
        LoadField();
        BuildPool();
        Step();
        trapObject = Instantiate(GroundTroopPrefab("spikes"), kTrapAt);
        ASSERT_TRUE(trapObject);
        trap = trapObject->GetComponent<GroundDamage>();
        ASSERT_NE(trap, nullptr);
        Frames(1);
    }

    void Frames(int n) { Step(n, kDt); }

    // Pooled enemies started where they stand and held there (their agents
    // off), in the trap's list once the physics has seen them.
    std::vector<Enemy*> StandingEnemies(const std::vector<Vec3>& at, float life = kEnemyLife) {
        std::vector<Enemy*> enemies;
        for (const Vec3& p : at) {
            Enemy* e = PoolingSystem::instance->InstantiateEnemy1()->GetComponent<Enemy>();
            e->MaxLife = life;
            e->StartEnemy(p, Quat{1, 0, 0, 0}, nullptr);
            enemies.push_back(e);
        }
        Frames(2);
        for (Enemy* e : enemies) e->agent->SetEnabled(false);
        return enemies;
    }

    // Frames until the trap deals its next pass (or `limit` frames went by).
    bool UntilNextPass(int limit = 4 * kFramesPerSecond) {
        const float before = trap->damageDealt();
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (!trapObject || trap->damageDealt() != before) return true;
        }
        return false;
    }

    int PassesIn(int frames) {
        int passes = 0;
        float seen = trap->damageDealt();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (trap->damageDealt() != seen) ++passes;
            seen = trap->damageDealt();
        }
        return passes;
    }

    bool Lists(const std::vector<Enemy*>& expected) const {
        std::vector<Ref<Enemy>> refs(expected.begin(), expected.end());
        return trap->enemiesInsideList() == refs;
    }
};

TEST_F(GroundDamageTest, TheTrapWearsOutAfterItsMaximumOfBlowsOnePassEveryHalfSecond) {
    struct Case {
        int enemies;
        int maxDamage;
        int passes;  // the pass that wears it out: ceil(maxDamage / enemies)
    };
    const Case cases[] = {{2, 100, 50}, {1, 10, 10}, {3, 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemies << " enemies, " << c.maxDamage << " blows");
        LoadTrap(c.maxDamage);
        std::vector<Vec3> places = {kLeft, kRight, kTrapAt + Vec3{0, 0, 0.6f}};
        places.resize(std::size_t(c.enemies));
        std::vector<Enemy*> enemies = StandingEnemies(places);
        ASSERT_EQ(trap->enemiesInsideList().size(), std::size_t(c.enemies));

        std::vector<double> passTimes;
        float lifeLeft = c.enemies * kEnemyLife;
        for (int frame = 0; frame < 60 * kFramesPerSecond && trapObject; ++frame) {
            Frames(1);
            float now = 0;
            for (Enemy* e : enemies) now += e->life;
            if (now < lifeLeft) passTimes.push_back(Time::time);
            lifeLeft = now;
        }
        EXPECT_FALSE(trapObject) << "worn out";
        ASSERT_EQ(int(passTimes.size()), c.passes);
        EXPECT_DOUBLE_EQ(passTimes.back() - passTimes.front(), 0.5 * (c.passes - 1));
        // The pass that wears it out is dealt in full.
        for (Enemy* e : enemies) EXPECT_FLOAT_EQ(e->life, kEnemyLife - float(c.passes));
    }
}

TEST_F(GroundDamageTest, TwoEnemiesWearATrapOfAHundredBlowsOutAboutTwentyFourAndAHalfSecondsOn) {
    LoadTrap(100);
    std::vector<Enemy*> enemies = StandingEnemies({kLeft, kRight});
    ASSERT_TRUE(UntilNextPass());
    const double first = Time::time;
    EXPECT_FLOAT_EQ(trap->damageDealt(), 2);
    while (trapObject && Time::time - first < 30) UntilNextPass();
    EXPECT_FALSE(trapObject);
    EXPECT_NEAR(Time::time - first, 24.5, 1e-6);
    EXPECT_FLOAT_EQ(enemies[0]->life, kEnemyLife - 50);
}

TEST_F(GroundDamageTest, TheTrapWorksInBuildModeAtTheSlowSpeedAndStandsStillOtherwise) {
    struct Case {
        const char* name;
        void (*enter)(GC&);
        float passesPerRealSecond;
    };
    const Case cases[] = {
        {"playing", [](GC&) {}, 2},
        {"fast", [](GC& c) { c.SetTimeScale(2); }, 4},
        {"build mode", [](GC& c) { c.SwitchToBuildMode(true); }, 1},
        {"pause", [](GC& c) { c.PauseGame(); }, 0},
        {"game over", [](GC& c) { c.state = GC::GAME_OVER; }, 0},
        {"menu", [](GC& c) { c.state = GC::ON_MENU; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTrap(1000);
        std::vector<Enemy*> enemies = StandingEnemies({kTrapAt});
        ASSERT_TRUE(UntilNextPass());
        c.enter(*controller);
        const int seconds = 4;
        EXPECT_NEAR(PassesIn(seconds * kFramesPerSecond), c.passesPerRealSecond * seconds, 1);
    }
}

TEST_F(GroundDamageTest, APausedTrapStrikesAgainAsSoonAsTheBattleResumes) {
    LoadTrap(1000);
    Enemy* enemy = StandingEnemies({kTrapAt}).front();
    ASSERT_TRUE(UntilNextPass());
    controller->PauseGame();
    const float life = enemy->life;
    Frames(10 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(enemy->life, life);
    controller->ContinueGame();
    Frames(2);
    EXPECT_FLOAT_EQ(enemy->life, life - 1) << "no gap is owed after a pause";
}

TEST_F(GroundDamageTest, AnEnemyTheTrapKillsLeavesItsListAtOnce) {
    LoadTrap(1000);
    std::vector<Enemy*> enemies = StandingEnemies({kLeft, kRight});
    enemies[0]->life = 2;
    ASSERT_TRUE(UntilNextPass());
    ASSERT_TRUE(UntilNextPass());
    EXPECT_LE(enemies[0]->life, 0);
    EXPECT_FALSE(enemies[0]->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_TRUE(Lists({enemies[1]}));
    const float worn = trap->damageDealt();
    ASSERT_TRUE(UntilNextPass());
    EXPECT_FLOAT_EQ(trap->damageDealt(), worn + 1);
}

// One of two enemies leaves the trap in a way of its own before the next pass;
// the other stays as the witness that the pass happened.
TEST_F(GroundDamageTest, AnEnemyThatLeavesWithoutWalkingOutIsDroppedAtTheNextPass) {
    struct Case {
        const char* name;
        void (*leave)(Enemy&);
        int wear;         // the leaver's share of the next pass's wear
        float lifeAfter;  // the leaver's life after that pass; NAN: not looked at
    };
    const Case cases[] = {
        {"killed elsewhere", [](Enemy& e) { e.ReciveDamage(1e6f); }, 1, NAN},
        {"sent home at the gate", [](Enemy& e) { e.DesativarInimigo(); }, 0, kEnemyLife - 1},
        {"killed and started again elsewhere",
         [](Enemy& e) {
             e.ReciveDamage(1e6f);
             e.StartEnemy({30, 0, 10}, Quat{1, 0, 0, 0}, nullptr);
         },
         0, kEnemyLife},
        {"destroyed", [](Enemy& e) { Destroy(e.gameObject()); }, 0, NAN},
        {"walked out",
         [](Enemy& e) {
             e.transform().SetPosition({30, 0, 10});
             Physics::SyncTransforms();
         },
         0, kEnemyLife - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTrap(1000);
        std::vector<Enemy*> enemies = StandingEnemies({kLeft, kRight});
        Enemy* leaver = enemies[0];
        Enemy* witness = enemies[1];
        Ref<Enemy> leaverRef = leaver;
        ASSERT_TRUE(UntilNextPass());
        ASSERT_FLOAT_EQ(witness->life, kEnemyLife - 1);
        const float worn = trap->damageDealt();

        c.leave(*leaver);
        ASSERT_TRUE(UntilNextPass());
        EXPECT_FLOAT_EQ(witness->life, kEnemyLife - 2);
        EXPECT_FLOAT_EQ(trap->damageDealt(), worn + 1 + c.wear);
        EXPECT_TRUE(Lists({witness}));
        if (!std::isnan(c.lifeAfter)) {
            ASSERT_TRUE(leaverRef);
            EXPECT_FLOAT_EQ(leaver->life, c.lifeAfter);
        }
        ASSERT_TRUE(UntilNextPass());
        EXPECT_FLOAT_EQ(trap->damageDealt(), worn + 2 + c.wear) << "only the witness wears it now";
    }
}

}  // namespace
}  // namespace ww::test
