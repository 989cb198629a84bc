// The enemies of a shipped battle: starting a life, choosing targets, the
// blows of the attack clip, the stuck rule, and every way out of a life.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/wall_collider.h"
#include "common/tags.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/level_battle_fixture.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/target_areas.h"

namespace ww::test {
namespace {

using GC = GameController;

// Places on Level 1's roads (see data/levels/level_1.map.json).
constexpr Vec3 kAtTheWall{50, 0, 24};       // in the area in front of the wall
constexpr Vec3 kBehindTheWall{50, 0, 13};   // on the village road, next to the gate
constexpr Vec3 kOnTheNorthRoad{30, 0, 90};  // by the west spawn point

class EnemyTest : public LevelBattleTest {
protected:
    void SetUp() override {
        LoadLevel();
        PlayWithoutWaves();
    }

    static bool InBattle(Enemy* enemy) {
        const auto& list = GC::instance->enemiesAI;
        return std::find(list.begin(), list.end(), enemy) != list.end();
    }
    // Lets the road check see a broken section (it looks two frames later).
    void BreakSection(const std::string& id) {
        Section(id)->ReciveDamage(1e6f);
        Step(3);
    }
};

TEST_F(EnemyTest, TheFirstEnemyPreparedFixesTheBaseSizeOfBothKinds) {
    // The first kind is pooled first: agent radius 0.5, scale 1 (the second
    // kind's template says 0.6 and 1.3).
    EXPECT_FLOAT_EQ(Enemy::baseRadious, 0.5f);
    EXPECT_EQ(Enemy::baseScale, Vec3(1, 1, 1));
    for (int i = 0; i < 20; ++i) {
        GameObject* object = i % 2 ? PoolingSystem::instance->InstantiateEnemy2()
                                   : PoolingSystem::instance->InstantiateEnemy1();
        Enemy* enemy = object->GetComponent<Enemy>();
        enemy->StartEnemy(kOnTheNorthRoad, Quat{1, 0, 0, 0}, nullptr);
        const float radius = enemy->agent->radius;
        const Vec3 scale = enemy->transform().localScale;
        EXPECT_GE(radius, 0.5f);
        EXPECT_LE(radius, 1.5f);
        EXPECT_GE(scale.x, 0.8f);
        EXPECT_LE(scale.x, 1.2f);
        EXPECT_FLOAT_EQ(scale.x, scale.z);
        EXPECT_FLOAT_EQ(enemy->ySize, scale.y);
        EXPECT_FLOAT_EQ(enemy->agent->stoppingDistance, 4);
        EXPECT_EQ(enemy->life, enemy->MaxLife);
        EXPECT_TRUE(InBattle(enemy));
    }
}

TEST_F(EnemyTest, APoolGrownEnemyIsPreparedAtItsFirstStart) {
    std::vector<Enemy*> started;
    for (int i = 0; i <= PoolingSystem::instance->amountToPool_Enemies_1; ++i)
        started.push_back(SpawnEnemy(kOnTheNorthRoad));
    ASSERT_EQ(PoolingSystem::instance->pooled_Enemies_1.size(),
              std::size_t(PoolingSystem::instance->amountToPool_Enemies_1 + 1));
    Enemy* grown = started.back();
    EXPECT_TRUE(grown->blinkOnDamage);
    EXPECT_EQ(grown->blinkColor, Color(1, 0, 0, 1));
    EXPECT_TRUE(grown->lifeBar);
    EXPECT_GE(grown->agent->radius, Enemy::baseRadious);
    EXPECT_TRUE(InBattle(grown));
    Step(2);
    EXPECT_TRUE(grown->agent->isOnNavMesh());
}

TEST_F(EnemyTest, ANonRetardedEnemyTakesTheOpenRoadAndAWallWhenItIsClosed) {
    struct Case {
        bool roadOpen;
        bool retarded;
        NavMeshTarget::TYPE expected;
    };
    const Case cases[] = {
        {false, false, NavMeshTarget::WALL},
        {false, true, NavMeshTarget::WALL},
        {true, true, NavMeshTarget::WALL},
        {true, false, NavMeshTarget::VILLAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "road open " << c.roadOpen << ", retarded " << c.retarded);
        if (c.roadOpen && !NavMeshPathChecker::freeWayToVillage()) BreakSection("wall_3");
        Enemy* enemy = SpawnEnemy(kAtTheWall);  // its first re-plan has already run
        enemy->isRetarded = c.retarded;
        enemy->currentTarget.reset();
        enemy->CalculateState(false);
        ASSERT_TRUE(enemy->currentTarget);
        EXPECT_EQ(enemy->currentTarget->tipo, c.expected);
        EXPECT_EQ(enemy->IsGoingToVillage(), c.expected == NavMeshTarget::VILLAGE);
        enemy->DesativarInimigo();
    }
}

TEST_F(EnemyTest, TheAttackClipDealsTheBlowsAndABreakingBlowLeavesTheEnemyIdle) {
    Enemy* enemy = SpawnEnemy(kAtTheWall);
    enemy->isRetarded = true;
    StepSeconds(6);  // it reaches a section and starts hitting it
    ASSERT_EQ(enemy->state, BasicAI::ATTACKING);
    auto* wallTarget = dynamic_cast<WallTarget*>(enemy->currentTarget.get());
    ASSERT_NE(wallTarget, nullptr);
    WallCollider* wall = wallTarget->wall.get();
    const float before = wall->life;
    StepSeconds(4);  // the attack clip is 1 s long with one blow
    const float blows = (before - wall->life) / enemy->damage;
    EXPECT_GE(blows, 3);
    EXPECT_LE(blows, 5);

    wall->life = enemy->damage;  // the next blow breaks it
    enemy->Attack();
    EXPECT_TRUE(wall->isBroken());
    EXPECT_EQ(enemy->state, BasicAI::IDLE);
}

TEST_F(EnemyTest, AKillPaysOnceARemovalPaysNothing) {
    struct Case {
        const char* name;
        void (*end)(Enemy*);
        int coins;
        int kills;
    };
    const int perEnemy = RemoteConfigDownloader::CoinsPerEnemy;
    const Case cases[] = {
        {"killed by blows", [](Enemy* e) { e->ReciveDamage(e->MaxLife); }, perEnemy, 1},
        {"killed twice", [](Enemy* e) { e->Die(true), e->Die(true); }, perEnemy, 1},
        {"removed by the continue", [](Enemy* e) { e->Die(false); }, 0, 0},
        {"left at the gate", [](Enemy* e) { e->DesativarInimigo(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int coins = GameCurrency::totalCoins;
        const int kills = controller->enemiesKilled;
        Enemy* enemy = SpawnEnemy(kOnTheNorthRoad);
        c.end(enemy);
        EXPECT_EQ(GameCurrency::totalCoins - coins, c.coins);
        EXPECT_EQ(controller->enemiesKilled - kills, c.kills);
        EXPECT_FALSE(InBattle(enemy));
        EXPECT_FALSE(enemy->gameObject()->activeSelf());
        EXPECT_FALSE(enemy->agent->enabled());
    }
}

TEST_F(EnemyTest, AnEnemyAtTheGateCostsALifeAndTakesItsArrowsAlong) {
    BreakSection("wall_3");  // the road to the village is open
    const int lives = VillageLifesController::instance->currentLifes;
    const int coins = GameCurrency::totalCoins;
    Enemy* enemy = SpawnEnemy(kBehindTheWall);
    enemy->isRetarded = false;
    enemy->currentTarget.reset();
    enemy->CalculateState(false);
    ASSERT_TRUE(enemy->IsGoingToVillage());
    GameObject* arrow = GameObject::Create("Arrow", &enemy->transform());
    arrow->SetTag(tags::kArrow);
    enemy->arrows.push_back(arrow);
    StepSeconds(3);
    EXPECT_EQ(VillageLifesController::instance->currentLifes, lives - 1);
    EXPECT_EQ(GameCurrency::totalCoins, coins);
    EXPECT_FALSE(InBattle(enemy));
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    EXPECT_EQ(arrow->transform().parent(), nullptr);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(enemy->arrows.empty());
}

TEST_F(EnemyTest, AnEnemyThatStandsStillGivesUpItsTargetAndPicksAnother) {
    Enemy* enemy = SpawnEnemy(kOnTheNorthRoad);
    StepSeconds(1.5f);  // the first re-plan sets its course and the reference point
    ASSERT_TRUE(enemy->currentTarget || enemy->state == BasicAI::RUNNING);
    LogCapture log;
    enemy->StopAgent();  // held in place
    StepSeconds(2.2f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Está parado"));
    EXPECT_FALSE(enemy->targetArea);
    EXPECT_TRUE(enemy->currentTarget) << "a new target is chosen at once";
}

TEST_F(EnemyTest, AnEnemyThatStoppedAtItsTargetStrikesInsteadOfGivingItUp) {
    Enemy* enemy = SpawnEnemy(kAtTheWall);
    enemy->isRetarded = true;
    enemy->currentTarget.reset();
    enemy->CalculateState(false);  // a wall section
    ASSERT_TRUE(enemy->currentTarget);
    NavMeshTarget* wall = enemy->currentTarget.get();
    enemy->agent->Warp(wall->position());
    Step(3);  // the area in front of the wall re-plans it there: it strikes
    ASSERT_EQ(enemy->state, BasicAI::ATTACKING);
    // Standing at its section idle (a blow was parried, say), it has not
    // moved since that re-plan: it is where it wants to be, not stuck.
    enemy->StopAttacking();
    enemy->SetCurrentTarget(wall);
    LogCapture log;
    StepSeconds(2.5f);
    EXPECT_EQ(enemy->state, BasicAI::ATTACKING);
    EXPECT_EQ(enemy->currentTarget.get(), wall);
    EXPECT_FALSE(log.Contains("Está parado"));
}

TEST_F(EnemyTest, EnemiesWalkWithABobAndStandStillAtGameOver) {
    Enemy* enemy = SpawnEnemy(kOnTheNorthRoad);
    enemy->SetCurrentDestination(kAtTheWall);
    float low = 10, high = -10;
    ASSERT_TRUE(enemy->model);
    const float rootHeight = enemy->transform().localScale.y;
    for (int i = 0; i < 60; ++i) {
        Step();
        EXPECT_EQ(enemy->transform().localScale.y, rootHeight) << "the collider keeps its size";
        const float y = enemy->model->transform().lossyScale().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_NEAR(high - low, 2 * Enemy::kBobAmplitude, 0.02f);
    EXPECT_GE(low, enemy->ySize - Enemy::kBobAmplitude - 1e-4f);

    controller->GameOver();
    StepSeconds(1);  // it brakes to a stop
    const Vec3 at = enemy->transform().position();
    StepSeconds(2);
    EXPECT_EQ(enemy->state, BasicAI::IDLE);
    EXPECT_LT(glm::distance(enemy->transform().position(), at), 0.01f);
}

TEST_F(EnemyTest, TheContinueRemovesOnlyTheEnemiesHeadingForTheVillageWithoutPay) {
    BreakSection("wall_3");
    const bool heading[] = {true, false, true, true, false};
    std::vector<Enemy*> enemies;
    for (bool h : heading) {
        Enemy* enemy = SpawnEnemy(kAtTheWall);
        enemy->isRetarded = !h;  // non-retarded enemies take the open road
        enemy->currentTarget.reset();
        enemy->CalculateState(false);
        ASSERT_EQ(enemy->IsGoingToVillage(), h);
        enemies.push_back(enemy);
    }
    const int coins = GameCurrency::totalCoins;
    controller->GameOver();
    controller->ContinueGameAfterAd();
    std::vector<Enemy*> stayed;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        EXPECT_EQ(InBattle(enemies[i]), !heading[i]) << "enemy " << i;
        if (!heading[i]) stayed.push_back(enemies[i]);
    }
    EXPECT_EQ(controller->enemiesAI, stayed);
    EXPECT_EQ(GameCurrency::totalCoins, coins);
    EXPECT_EQ(controller->enemiesKilled, 0);
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// Nothing may act on an enemy that has left: the battle's list drops it, its
// routines end with its life, and a new life starts clean.
TEST_F(EnemyTest, AnEnemyThatLeavesOrIsDestroyedIsNoLongerReachedFromTheBattle) {
    Enemy* destroyed = SpawnEnemy(kOnTheNorthRoad);
    Enemy* reborn = SpawnEnemy(kOnTheNorthRoad);
    reborn->ReciveDamage(0);  // a blink routine is running
    DestroyImmediate(destroyed->gameObject());
    EXPECT_FALSE(InBattle(destroyed));

    reborn->Die(true);  // dies mid-blink, and the pool hands it out again
    GameObject* again = PoolingSystem::instance->InstantiateEnemy1();
    ASSERT_EQ(again, reborn->gameObject());
    reborn->StartEnemy(kOnTheNorthRoad, Quat{1, 0, 0, 0}, nullptr);
    StepSeconds(1);
    for (const Ref<MeshRenderer>& r : reborn->renderers)
        EXPECT_EQ(r->material->GetColor(BasicAI::kBlinkColorProperty), Color::white())
            << "no blink of the last life reaches this one";
    controller->GameOver();  // walks the battle's list
    EXPECT_EQ(controller->enemiesAI, std::vector<Enemy*>{reborn});
}

}  // namespace
}  // namespace ww::test
