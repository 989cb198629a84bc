// Balls, bombs and air-strike rocks of a shipped battle: the area damage
// where they land, what a direct hit adds, the crater marks they leave on
// the ground, and the contacts they pass through.
#include "defenders/stone_projectile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "profile/my_sound.h"
#include "scenes/battle_pieces.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

// The middle of Level 1's spawn yard (data/levels/level_1.map.json): open
// road, far from walls, cliffs and towers.
constexpr Vec3 kYard{50, 0, 93};
constexpr float kFullLife = 100;

class StoneProjectileTest : public LevelBattleTest {
protected:
    // Enemies held still report themselves stuck; that is expected here.
    LogCapture quiet;

    void SetUp() override {
        LoadLevel();
        PlayWithoutWaves();
    }

    // A pooled enemy that stands where it was started, with life to spare
    // so that every hit shows in what it lost.
    Enemy* StandingEnemy(const Vec3& at) {
        Enemy* enemy = SpawnEnemy(at);
        enemy->agent->speed = 0;
        enemy->MaxLife = enemy->life = kFullLife;
        return enemy;
    }

    // Lets the enemies reach the mesh and the physics see them where they stand.
    void Settle() {
        Step(3);
        Physics::SyncTransforms();
    }

    // A pooled cannon ball let go at `at` with no speed: it falls straight down.
    static StoneProjectile* DropBall(const Vec3& at, float damage, float radius) {
        GameObject* ball = PoolingSystem::instance->InstantiateCannonBall();
        ball->transform().SetPosition(at);
        auto* stone = ball->GetComponent<StoneProjectile>();
        stone->ThrowRock(0, at, true, damage, radius, 1);
        return stone;
    }

    // An air-strike rock as the strike drops it: placed, armed and given its
    // damage, never thrown.
    static StoneProjectile* DropRock(const Vec3& at, float damage) {
        GameObject* rock = PoolingSystem::instance->InstantiateAirstikeRock();
        rock->transform().SetPosition(at);
        auto* stone = rock->GetComponent<StoneProjectile>();
        stone->isActive = true;
        stone->damage = damage;
        return stone;
    }

    // Runs frames until the projectile has gone (at most two seconds).
    void UntilGone(const StoneProjectile* stone) {
        for (int i = 0; i < 120 && stone->gameObject()->activeSelf(); ++i) Step();
    }

    static int ActiveCount(const std::vector<Ref<GameObject>>& pooled) {
        int n = 0;
        for (const Ref<GameObject>& o : pooled)
            if (o && o->activeSelf()) ++n;
        return n;
    }
};

TEST_F(StoneProjectileTest, EveryPooledAreaProjectileCarriesTheTemplatesDamage) {
    struct Case {
        const char* kind;
        GameObject* (PoolingSystem::*take)();
        float damage;  // data/templates/<kind>.template.json
    };
    const Case cases[] = {
        {"cannon ball", &PoolingSystem::InstantiateCannonBall, 6},
        {"bomb", &PoolingSystem::InstantiateBombs, 8},
        {"air-strike rock", &PoolingSystem::InstantiateAirstikeRock, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GameObject* object = (PoolingSystem::instance->*c.take)();
        auto* stone = object->GetComponent<StoneProjectile>();
        ASSERT_NE(stone, nullptr);
        EXPECT_FLOAT_EQ(stone->damage, c.damage);
        EXPECT_TRUE(stone->isActive) << "armed as it is taken";
        EXPECT_TRUE(stone->stoneExplostionSound);
    }
    // Arrows are not stones.
    EXPECT_EQ(PoolingSystem::instance->InstantiateArrow()->GetComponent<StoneProjectile>(),
              nullptr);
}

// Half the damage reaches every enemy whose body is within the radius, and a
// direct hit adds the other half to the enemy hit.
TEST_F(StoneProjectileTest, AreaDamageFallsOnEveryEnemyWithinTheRadius) {
    enum class Drop { BallOnGround, BallOnFirstEnemy, RockOnFirstEnemy, DisarmedOnFirstEnemy };
    struct Case {
        const char* name;
        Drop drop;
        float damage, radius;
        std::vector<Vec3> enemies;  // offsets from the yard's middle
        std::vector<float> lost;    // life each enemy loses, in the same order
    };
    const Case cases[] = {
        {"ball between two enemies 3 units away",
         Drop::BallOnGround,
         10,
         4,
         {{-3, 0, 0}, {3, 0, 0}},
         {5, 5}},
        {"ball on an enemy, one near, one far",
         Drop::BallOnFirstEnemy,
         10,
         4,
         {{0, 0, 0}, {3, 0, 0}, {-7, 0, 0}},
         {10, 5, 0}},
        {"air-strike rock of 30 on an enemy",
         Drop::RockOnFirstEnemy,
         30,
         4,
         {{0, 0, 0}, {0, 0, 3}},
         {30, 15}},
        {"radius 2 leaves the enemy 3 units away alone",
         Drop::BallOnFirstEnemy,
         10,
         2,
         {{0, 0, 0}, {3, 0, 0}},
         {10, 0}},
        {"an exploded ball touching an enemy only goes away",
         Drop::DisarmedOnFirstEnemy,
         10,
         4,
         {{0, 0, 0}, {3, 0, 0}},
         {0, 0}},
    };
    float x = 30;  // each case on its own stretch of the yard (x 20 to 80, z 88 to 98)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 middle{x, 0, kYard.z};
        x += 10;
        std::vector<Enemy*> enemies;
        for (const Vec3& offset : c.enemies) enemies.push_back(StandingEnemy(middle + offset));
        Settle();
        const Vec3 above = middle + c.enemies.front() + Vec3{0, 3, 0};
        StoneProjectile* stone = nullptr;
        switch (c.drop) {
            case Drop::BallOnGround:
                stone = DropBall(middle + Vec3{0, 1, 0}, c.damage, c.radius);
                break;
            case Drop::BallOnFirstEnemy:
                stone = DropBall(above, c.damage, c.radius);
                break;
            case Drop::RockOnFirstEnemy:
                stone = DropRock(above, c.damage);
                stone->radius = c.radius;
                break;
            case Drop::DisarmedOnFirstEnemy:
                stone = DropBall(above, c.damage, c.radius);
                stone->isActive = false;
                break;
        }
        UntilGone(stone);
        EXPECT_FALSE(stone->gameObject()->activeSelf());
        EXPECT_FALSE(stone->isActive);
        for (std::size_t i = 0; i < enemies.size(); ++i)
            EXPECT_FLOAT_EQ(kFullLife - enemies[i]->life, c.lost[i]) << "enemy " << i;
        for (Enemy* enemy : enemies) enemy->DesativarInimigo();
    }
}

TEST_F(StoneProjectileTest, AGroundHitLeavesACraterAndAnEnemyHitDoesNot) {
    PoolingSystem& pool = *PoolingSystem::instance;
    Enemy* enemy = StandingEnemy(kYard);
    Settle();

    const int cratersBefore = ActiveCount(pool.pooled_Crates);
    const int blastsBefore = ActiveCount(pool.pooled_ParticlesSmallExplosion);
    StoneProjectile* onEnemy = DropBall(kYard + Vec3{0, 3, 0}, 4, 1);
    UntilGone(onEnemy);
    EXPECT_FLOAT_EQ(kFullLife - enemy->life, 4);
    EXPECT_EQ(ActiveCount(pool.pooled_Crates), cratersBefore);
    EXPECT_EQ(ActiveCount(pool.pooled_ParticlesSmallExplosion), blastsBefore + 1);

    const Vec3 open = kYard + Vec3{12, 1, 0};
    const int groundBlastsBefore = ActiveCount(pool.pooled_ParticlesGroundExplosion);
    StoneProjectile* onGround = DropBall(open, 4, 1);
    onGround->crateRadious = 2.5f;
    UntilGone(onGround);
    ASSERT_EQ(ActiveCount(pool.pooled_Crates), cratersBefore + 1);
    EXPECT_EQ(ActiveCount(pool.pooled_ParticlesGroundExplosion), groundBlastsBefore + 1);
    GameObject* crater = nullptr;
    for (const Ref<GameObject>& o : pool.pooled_Crates)
        if (o && o->activeSelf()) crater = o.get();
    ASSERT_NE(crater, nullptr);
    // On the ground under the impact, flat, turned about the vertical only.
    const Vec3 at = crater->transform().position();
    EXPECT_NEAR(at.x, open.x, 0.05f);
    EXPECT_NEAR(at.z, open.z, 0.05f);
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_EQ(crater->transform().localScale, Vec3(2.5f, 2.5f, 2.5f));
    const Vec3 up = crater->transform().rotation() * kUp;
    EXPECT_NEAR(up.y, 1, 1e-4f);
    EXPECT_FLOAT_EQ(kFullLife - enemy->life, 4) << "the enemy 12 units away took nothing more";
}

// The road's stone obstacles are tagged "Stone": a ball landing on one stays
// armed and rolls on, to explode where it next touches something else.
TEST_F(StoneProjectileTest, AStoneTouchingAStonePassesOn) {
    GameObject* obstacle = Instantiate(GroundTroopPrefab("stone"), kYard);
    ASSERT_TRUE(obstacle->CompareTag("Stone"));
    Step(2);
    PoolingSystem& pool = *PoolingSystem::instance;
    const int cratersBefore = ActiveCount(pool.pooled_Crates);

    // On its top (1.5 high), then left to sit there.
    StoneProjectile* stone = DropBall(kYard + Vec3{0.2f, 3, 0}, 5, 4);
    StepSeconds(1.5f);
    EXPECT_TRUE(stone->gameObject()->activeSelf());
    EXPECT_TRUE(stone->isActive);
    EXPECT_GT(stone->transform().position().y, 1.4f) << "it rests on the stone";
    EXPECT_EQ(ActiveCount(pool.pooled_Crates), cratersBefore);

    // Pushed off the edge it reaches the ground and explodes there.
    stone->gameObject()->GetComponent<Rigidbody>()->velocity = Vec3{4, 0, 0};
    UntilGone(stone);
    EXPECT_FALSE(stone->gameObject()->activeSelf());
    EXPECT_EQ(ActiveCount(pool.pooled_Crates), cratersBefore + 1);
}

TEST_F(StoneProjectileTest, LaunchesLeaveAtTheAskedVelocity) {
    struct Case {
        const char* name;
        bool lob;
        float speed, ySpeed;
        Vec3 target;
        bool ignoreY;
        Vec3 velocity;
    };
    const Vec3 from = kYard + Vec3{0, 5, 0};
    const Case cases[] = {
        {"straight, height ignored", false, 10, 0, from + Vec3{3, -4, 4}, true, {6, 0, 8}},
        {"straight at a point below", false, 5, 0, from + Vec3{0, -3, 4}, false, {0, -3, 4}},
        {"straight onto itself", false, 5, 0, from, false, {0, 0, 0}},
        {"lob", true, 8, 6, from + Vec3{0, -5, -20}, false, {0, 6, -8}},
        {"lob straight up", true, 8, 6, from + Vec3{0, -5, 0}, false, {0, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ball = PoolingSystem::instance->InstantiateCannonBall();
        ball->transform().SetPosition(from);
        auto* stone = ball->GetComponent<StoneProjectile>();
        stone->radius = 4;
        if (c.lob)
            stone->ThrowRock(c.speed, c.ySpeed, c.target, 7, -1, 2);
        else
            stone->ThrowRock(c.speed, c.target, c.ignoreY, 7, -1, 2);
        const Vec3 v = ball->GetComponent<Rigidbody>()->velocity;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
        EXPECT_TRUE(stone->isActive);
        EXPECT_FLOAT_EQ(stone->damage, 7);
        EXPECT_FLOAT_EQ(stone->radius, 4) << "a radius of -1 keeps the current one";
        EXPECT_FALSE(ball->GetComponent<Rigidbody>()->isKinematic);
        ball->SetActive(false);
    }
}

TEST_F(StoneProjectileTest, ASpentProjectileIsStillAndDisarmed) {
    GameObject* ball = PoolingSystem::instance->InstantiateCannonBall();
    ball->transform().SetPosition(kYard + Vec3{0, 5, 0});
    auto* stone = ball->GetComponent<StoneProjectile>();
    stone->ThrowRock(12, kYard + Vec3{10, 5, 0}, true, 3, 2, 1);
    Step();
    ball->SetActive(false);
    EXPECT_FALSE(stone->isActive);
    EXPECT_EQ(ball->GetComponent<Rigidbody>()->velocity, Vec3(0, 0, 0));
    // Taken again from the pool, it is armed again.
    EXPECT_EQ(PoolingSystem::instance->InstantiateCannonBall(), ball);
    EXPECT_TRUE(stone->isActive);
}

}  // namespace
}  // namespace ww::test
