// The siege troops on Level 1: when the cannon and the bomber fire, how the
// cannon and the ballista keep or drop a target, the ballista's draw and
// release, and the catapult's throws, its stones and the throws that have
// no arc or no target.
#include "defenders/siege_troops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/physics_layers.h"
#include "defenders/arrow.h"
#include "defenders/stone_projectile.h"
#include "defenders/troop_level.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/troop_pieces.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

// Places of Level 1 (data/levels/level_1.map.json). The central hill, a
// sight blocker 8 high, covers x 40..60, z 41..53; the fork yard lies north
// of it and the strike road south of it.
constexpr Vec3 kNorthOfTheHill{50, 1, 58};
constexpr Vec3 kBehindTheHill{50, 0, 31};  // on the strike road, 27 units south
constexpr Vec3 kInTheForkYard{50, 0, 66};  // in the open, 8 units north
constexpr float kYardZ = 93;               // the spawn yard, open road from x 20 to 80
constexpr float kFullLife = 1000;

TroopLevel SiegeLevel(float damage, float radius, float range) {
    TroopLevel l;
    l.dammage = damage;
    l.damageRadious = radius;
    l.maxDistance = range;
    return l;
}

std::shared_ptr<const AnimatorController> Clips(const char* name) {
    auto loaded = LoadAnimatorController(AnimationDataPath(name));
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? std::make_shared<const AnimatorController>(std::move(*loaded.value)) : nullptr;
}

class SiegeTroopsTest : public LevelBattleTest {
protected:
    // Enemies held still report themselves stuck; that is expected here.
    LogCapture quiet;

    void SetUp() override {
        LoadLevel();
        PlayWithoutWaves();
    }

    // A troop standing at `at` with its pivot, its shot spawn one unit up and
    // a reload bar, and the animator its kind plays; started, then bought.
    template <typename T>
    T* MakeTroop(const Vec3& at, const TroopLevel& level, float reload = 3) {
        T* troop = nullptr;
        {
            BuildScope scope;
            GameObject* root = GameObject::Create("Siege troop");
            root->transform().SetPosition(at);
            GameObject* pivot = GameObject::Create("Pivot", &root->transform());
            GameObject* spawn = GameObject::Create("Shot spawn", &pivot->transform());
            spawn->transform().localPosition = {0, 1, 0};
            GameObject* bar = GameObject::Create("Reload bar", &root->transform());
            troop = root->AddComponent<T>();
            troop->pivot = pivot;
            troop->shotSpawnPos = spawn;
            troop->timerSprite = bar->AddComponent<SpriteRenderer>();
            troop->troopLevels = {level};
            troop->baseReoladTime = reload;
            Equip(*troop, *root);
        }
        Step();  // Start: a preview at level -1
        troop->BuyAndUnlock();
        return troop;
    }

    void Equip(StationaryTroop&, GameObject&) {}
    void Equip(Ballista& ballista, GameObject& root) {
        ballista.ballistaAnimator = root.AddComponent<Animator>();
        ballista.ballistaAnimator->controller = Clips("ballista");
    }
    // The bucket half a unit over the catapult; its stones are cannon balls.
    void Equip(Catapult& catapult, GameObject& root) {
        catapult.anim = root.AddComponent<Animator>();
        catapult.anim->controller = Clips("catapult");
        GameObject* bucket = GameObject::Create("Bucket", &root.transform());
        bucket->transform().localPosition = {0, 0.5f, 0};
        catapult.stoneLocation = bucket;
        catapult.stone = PoolingSystem::instance->objectToPool_CannonBall;
    }

    // A pooled enemy that stands where it is put, with life to spare.
    Enemy* StandingEnemy(const Vec3& at) {
        Enemy* enemy = SpawnEnemy(at);
        enemy->agent->speed = 0;
        enemy->MaxLife = enemy->life = kFullLife;
        return enemy;
    }
    static void MoveEnemy(Enemy* enemy, const Vec3& to) {
        ASSERT_TRUE(enemy->agent->Warp(to));
        Physics::SyncTransforms();
    }

    static int Out(const std::vector<Ref<GameObject>>& pooled) {
        int n = 0;
        for (const Ref<GameObject>& o : pooled)
            if (o && o->activeSelf()) ++n;
        return n;
    }
    // Every projectile of the pool back, so that a case starts with none out.
    static void CallProjectilesBack() {
        PoolingSystem& pool = *PoolingSystem::instance;
        for (auto* list : {&pool.pooled_CannonBall, &pool.pooled_Bombs, &pool.pooled_BallistaArrow})
            for (const Ref<GameObject>& o : *list)
                if (o) o->SetActive(false);
    }
    // Ends a case: the troop gone, its enemies out of the battle, nothing in the air.
    void EndCase(StationaryTroop* troop, std::initializer_list<Enemy*> enemies) {
        Destroy(troop->gameObject());
        for (Enemy* enemy : enemies) enemy->DesativarInimigo();
        CallProjectilesBack();
        Step();
    }
    static int BallsOut() { return Out(PoolingSystem::instance->pooled_CannonBall); }
    static int BombsOut() { return Out(PoolingSystem::instance->pooled_Bombs); }
    static int BoltsOut() { return Out(PoolingSystem::instance->pooled_BallistaArrow); }

    // Frames until the troop shoots (its reload starts over), at most
    // `seconds` of game time; whether it did.
    bool UntilShot(const StationaryTroop& troop, float seconds) {
        float last = troop.timeCounter;
        for (int i = 0; i < int(seconds * 60); ++i) {
            Step();
            if (troop.timeCounter > last) return true;
            last = troop.timeCounter;
        }
        return false;
    }

    // Frames until `done` holds, at most `seconds` of game time; whether it did.
    template <typename Done>
    bool StepUntil(Done done, float seconds) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) Step();
        return done();
    }
};

// ---------------------------------------------------------------- cannon and bomber

// An enemy that attacks within half the range is always seen, even behind
// the hill; the point the projectile must reach is not. Only the bomber
// looks at that point.
TEST_F(SiegeTroopsTest, TheBomberNeverFiresAtAnAimItCannotSeeTheCannonDoes) {
    const Vec3 eye = kNorthOfTheHill + Vec3{0, 1, 0};
    ASSERT_TRUE(Physics::Raycast(eye, kBehindTheHill - eye, glm::distance(eye, kBehindTheHill),
                                 layers::Mask(layers::kSightBlockers)))
        << "the hill hides the strike road from the troops' spot";
    enum class Kind { Cannon, Bomber };
    struct Case {
        const char* name;
        Kind kind;
        Vec3 enemyAt;
        bool attacking;
        bool fires;
    };
    const Case cases[] = {
        {"cannon, aim behind the hill", Kind::Cannon, kBehindTheHill, true, true},
        {"bomber, aim behind the hill", Kind::Bomber, kBehindTheHill, true, false},
        {"bomber, aim in the open", Kind::Bomber, kInTheForkYard, false, true},
        {"cannon, aim in the open", Kind::Cannon, kInTheForkYard, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* enemy = StandingEnemy(c.enemyAt);
        Step(3);
        if (c.attacking) enemy->state = BasicAI::ATTACKING;
        const TroopLevel level = SiegeLevel(5, 3, 60);
        StationaryTroop* troop =
            c.kind == Kind::Cannon
                ? static_cast<StationaryTroop*>(MakeTroop<Cannon>(kNorthOfTheHill, level))
                : MakeTroop<BomberMan>(kNorthOfTheHill, level);
        const int ballsBefore = BallsOut(), bombsBefore = BombsOut();
        int shots = 0;
        for (int frame = 0; frame < 20; ++frame) {
            Step();
            shots = BallsOut() - ballsBefore + BombsOut() - bombsBefore;
            if (shots > 0) break;
        }
        EXPECT_EQ(shots, c.fires ? 1 : 0);
        if (c.fires) {
            EXPECT_EQ(troop->currentTarget.get(), enemy);
            EXPECT_GT(troop->timeCounter, 0) << "reloading after the shot";
        } else {
            EXPECT_FALSE(troop->currentTarget) << "the target is dropped";
            EXPECT_TRUE(troop->CanShot());
        }
        EndCase(troop, {enemy});
    }
}

TEST_F(SiegeTroopsTest, ACannonBallLeavesFlatAtTheLaunchSpeedTowardsTheTarget) {
    Enemy* enemy = StandingEnemy({56, 0, kYardZ});
    Step(3);
    Cannon* cannon = MakeTroop<Cannon>({50, 4, kYardZ}, SiegeLevel(6, 2.5f, 20));
    ASSERT_TRUE(StepUntil([] { return BallsOut() == 1; }, 0.2f));
    GameObject* ball = nullptr;
    for (const Ref<GameObject>& o : PoolingSystem::instance->pooled_CannonBall)
        if (o && o->activeSelf()) ball = o.get();
    auto* stone = ball->GetComponent<StoneProjectile>();
    EXPECT_FLOAT_EQ(stone->damage, cannon->shotDamage());
    EXPECT_FLOAT_EQ(stone->radius, cannon->radious());
    const Vec3 v = ball->GetComponent<Rigidbody>()->velocity;
    // Leaving from the shot spawn (5 high) towards +x; gravity has acted for
    // at most one physics step.
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_NEAR(v.y, 0, 9.81f * 0.021f);
    const Vec3 aim = enemy->transform().position();
    EXPECT_NEAR(v.x, cannon->GetProjectileSpawnSpeed(aim), 0.05f);
}

// The cannon follows its target while it lives and is on the mesh; the
// ballista tests the range before every shot and takes the enemy in range.
TEST_F(SiegeTroopsTest, TheCannonKeepsItsTargetBeyondRangeTheBallistaDoesNot) {
    enum class Kind { Cannon, Ballista };
    struct Case {
        const char* name;
        Kind kind;
        bool keepsTheFirst;
    };
    const Case cases[] = {
        {"cannon", Kind::Cannon, true},
        {"ballista", Kind::Ballista, false},
    };
    const Vec3 troopAt{50, 1, kYardZ};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* first = StandingEnemy(troopAt + Vec3{3, -1, 0});
        Enemy* second = StandingEnemy(troopAt + Vec3{-7, -1, 0});
        Step(3);
        const TroopLevel level = SiegeLevel(5, 2, 10);
        StationaryTroop* troop =
            c.kind == Kind::Cannon
                ? static_cast<StationaryTroop*>(MakeTroop<Cannon>(troopAt, level))
                : MakeTroop<Ballista>(troopAt, level);
        ASSERT_TRUE(UntilShot(*troop, 1.5f));
        EXPECT_EQ(troop->currentTarget.get(), first) << "the nearer enemy first";

        // The first walks out of range (20 units away) and the troop reloads.
        MoveEnemy(first, troopAt + Vec3{20, -1, 0});
        ASSERT_TRUE(first->isAlive());
        ASSERT_TRUE(UntilShot(*troop, 5));
        EXPECT_EQ(troop->currentTarget.get(), c.keepsTheFirst ? first : second);

        EndCase(troop, {first, second});
    }
}

// ---------------------------------------------------------------- ballista

TEST_F(SiegeTroopsTest, TheBallistaReleasesABoltOnlyAtATargetStillInRange) {
    struct Case {
        const char* name;
        bool leavesDuringTheDraw;
    };
    const Case cases[] = {{"target stays", false}, {"target walks off", true}};
    const Vec3 at{50, 1, kYardZ};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* enemy = StandingEnemy(at + Vec3{5, -1, 0});
        Step(3);
        Ballista* ballista = MakeTroop<Ballista>(at, SiegeLevel(7, 0, 12));
        Step();
        ASSERT_EQ(ballista->ballistaAnimator->GetCurrentStateName(), "Shot");
        EXPECT_EQ(ballista->currentAnimation, "Shot");
        EXPECT_EQ(BoltsOut(), 0) << "drawn, not yet released";
        if (c.leavesDuringTheDraw) MoveEnemy(enemy, at + Vec3{25, -1, 0});
        StepSeconds(0.75f);  // past the release at 0.7 s
        if (c.leavesDuringTheDraw) {
            EXPECT_EQ(BoltsOut(), 0);
            EXPECT_EQ(ballista->ballistaAnimator->GetCurrentStateName(), "Idle");
            EXPECT_EQ(ballista->currentAnimation, "Idle");
            EXPECT_TRUE(ballista->CanShot()) << "nothing was fired, nothing to reload";
        } else {
            ASSERT_EQ(BoltsOut(), 1);
            EXPECT_GT(ballista->timeCounter, 0);
            Arrow* bolt = nullptr;
            for (const Ref<GameObject>& o : PoolingSystem::instance->pooled_BallistaArrow)
                if (o && o->activeSelf()) bolt = o->GetComponent<Arrow>();
            ASSERT_NE(bolt, nullptr);
            EXPECT_FLOAT_EQ(bolt->damage, ballista->shotDamage());
        }
        EndCase(ballista, {enemy});
    }
}

// The release moment tests the range itself: a bolt is never loosed at a
// target out of range, whatever the troop held before.
TEST_F(SiegeTroopsTest, TheBallistasReleaseMomentTestsTheRangeAgain) {
    const Vec3 at{50, 1, kYardZ};
    Enemy* far = StandingEnemy(at + Vec3{25, -1, 0});
    Step(3);
    Ballista* ballista = MakeTroop<Ballista>(at, SiegeLevel(7, 0, 12));
    ballista->ballistaAnimator->Play("Shot");
    ballista->currentTarget = far;
    ballista->Shot();
    EXPECT_EQ(BoltsOut(), 0);
    EXPECT_EQ(ballista->ballistaAnimator->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(ballista->CanShot());

    MoveEnemy(far, at + Vec3{6, -1, 0});
    ballista->Shot();
    EXPECT_EQ(BoltsOut(), 1);
    EXPECT_FLOAT_EQ(ballista->timeCounter, ballista->baseReoladTime);
}

// ---------------------------------------------------------------- catapult

// Where a lob from `height` over the aim, at these speeds, comes down to
// the aim's height: the horizontal distance covered by then.
float LandingDistance(const Catapult::Lob& lob, float height, float g = 9.81f) {
    const float t = (lob.vertical + std::sqrt(lob.vertical * lob.vertical + 2 * g * height)) / g;
    return lob.horizontal * t;
}

TEST_F(SiegeTroopsTest, TheCatapultsLobComesDownOnTheAim) {
    struct Case {
        const char* name;
        float height;    // of the catapult over the aim
        float distance;  // horizontal, within the range of 30
        bool flat;       // no upward arc fits: a flat throw
    };
    const Case cases[] = {
        {"level, 16 away", 0, 16, false},
        {"level, 4 away", 0, 4, false},
        {"level, at the edge of the range", 0, 30, false},
        {"12 above, 2 away", 12, 2, true},
        {"12 above, 10 away", 12, 10, true},
        {"8 above, right below", 8, 0, true},
    };
    Catapult* catapult = MakeTroop<Catapult>({30, 0, kYardZ}, SiegeLevel(5, 3, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catapult->transform().SetPosition({30, c.height, kYardZ});
        const Vec3 aim{30 + c.distance, 0, kYardZ};
        const Catapult::Lob lob = catapult->LobTo(aim);
        ASSERT_TRUE(std::isfinite(lob.horizontal) && std::isfinite(lob.vertical));
        EXPECT_NEAR(LandingDistance(lob, c.height), c.distance, 1e-3f * (1 + c.distance));
        if (c.flat) {
            EXPECT_EQ(lob.vertical, 0);
            EXPECT_LT(lob.horizontal, 2 * catapult->velocidadeHorizontal);
        } else {
            EXPECT_EQ(lob.horizontal, catapult->velocidadeHorizontal);
        }
    }
}

class CatapultTest : public SiegeTroopsTest {
protected:
    // Stones fly through enemies here, so that each comes down where it was
    // thrown to; the area damage still finds the enemies.
    void SetUp() override {
        SiegeTroopsTest::SetUp();
        Physics::IgnoreLayerCollision(0, layers::kEnemies);
    }
};

// A throw from the catapult's own height, in range, lands by the target.
TEST_F(CatapultTest, AThrowLandsAtTheAimWhenBothAreAtOneHeightAndItIsInRange) {
    struct Case {
        const char* name;
        Vec3 catapultAt;
        Vec3 enemyAt;
    };
    const Case cases[] = {
        {"level, 16 away", {30, 0, kYardZ}, {46, 0, kYardZ}},
        {"12 above, 3 away", {30, 12, kYardZ}, {33, 0, kYardZ}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* enemy = StandingEnemy(c.enemyAt);
        Step(3);
        Catapult* catapult = MakeTroop<Catapult>(c.catapultAt, SiegeLevel(10, 3, 20));
        ASSERT_TRUE(StepUntil([&] { return catapult->stoneBody.get() != nullptr; }, 0.5f));
        GameObject* stone = catapult->stoneBody->gameObject();
        EXPECT_TRUE(catapult->stoneBody->isKinematic) << "held in the bucket";
        ASSERT_TRUE(StepUntil([&] { return !catapult->stoneBody; }, 1.5f)) << "thrown";
        EXPECT_EQ(catapult->currentTarget.get(), enemy);
        ASSERT_TRUE(StepUntil([&] { return !stone->activeSelf(); }, 5)) << "landed";
        const Vec3 landed = stone->transform().position();
        EXPECT_NEAR(landed.x, c.enemyAt.x, 0.5f);
        EXPECT_NEAR(landed.z, c.enemyAt.z, 0.1f);
        EXPECT_FLOAT_EQ(kFullLife - enemy->life, 5) << "half the damage, from the area";
        EndCase(catapult, {enemy});
    }
}

TEST_F(CatapultTest, ThrowsOnlyWhenAnEnemyIsInRange) {
    Enemy* enemy = StandingEnemy({60, 0, kYardZ});
    Step(3);
    Catapult* catapult = MakeTroop<Catapult>({30, 0, kYardZ}, SiegeLevel(10, 3, 20));
    StepSeconds(1);
    EXPECT_EQ(catapult->anim->GetCurrentStateName(), "Idle");
    EXPECT_EQ(catapult->stonesMade(), 0);
    EXPECT_TRUE(catapult->CanShot());
    MoveEnemy(enemy, {45, 0, kYardZ});
    Step(2);
    EXPECT_EQ(catapult->anim->GetCurrentStateName(), "Throw");
    EXPECT_GT(catapult->timeCounter, 0);
    EXPECT_TRUE(catapult->timerSprite->gameObject()->activeSelf()) << "the reload bar shows";
}

// Each catapult loads its spent stones again: one throw after another, a
// stone that has landed is the next one in the bucket.
TEST_F(CatapultTest, SpentStonesAreLoadedAgain) {
    Enemy* enemy = StandingEnemy({44, 0, kYardZ});
    Step(3);
    Catapult* catapult = MakeTroop<Catapult>({30, 0, kYardZ}, SiegeLevel(10, 3, 20), 5);
    const int throws = 4;
    StepSeconds(5.0f * throws + 1);
    EXPECT_FLOAT_EQ(kFullLife - enemy->life, 5.0f * throws) << "every throw landed by the enemy";
    EXPECT_EQ(catapult->stonesMade(), 1);
}

// The throw moment comes with no enemy left: the stone goes back to the
// spent ones, and the catapult throws it at the next enemy after its reload.
TEST_F(CatapultTest, AThrowWithNoEnemyLeftEmptiesTheBucket) {
    Enemy* enemy = StandingEnemy({44, 0, kYardZ});
    Step(3);
    Catapult* catapult = MakeTroop<Catapult>({30, 0, kYardZ}, SiegeLevel(10, 3, 20));
    ASSERT_TRUE(StepUntil([&] { return catapult->stoneBody.get() != nullptr; }, 0.5f));
    GameObject* stone = catapult->stoneBody->gameObject();
    enemy->DesativarInimigo();
    ASSERT_TRUE(GameController::instance->enemiesAI.empty());
    StepSeconds(1.2f);  // past the throw moment
    EXPECT_FALSE(catapult->stoneBody) << "the bucket is empty again";
    EXPECT_FALSE(stone->activeSelf()) << "put away, not dropped";
    const int cratersOut = Out(PoolingSystem::instance->pooled_Crates);

    Enemy* next = StandingEnemy({46, 0, kYardZ});
    ASSERT_TRUE(StepUntil([&] { return stone->activeSelf() && !catapult->stoneBody; }, 4))
        << "loaded and thrown again";
    EXPECT_EQ(catapult->currentTarget.get(), next);
    EXPECT_EQ(catapult->stonesMade(), 1);
    EXPECT_GT(glm::length(stone->GetComponent<Rigidbody>()->velocity), 1);
    ASSERT_TRUE(StepUntil([&] { return !stone->activeSelf(); }, 4));
    EXPECT_FLOAT_EQ(kFullLife - next->life, 5);
    EXPECT_EQ(Out(PoolingSystem::instance->pooled_Crates), cratersOut + 1);
}

// ---------------------------------------------------------------- the shipped troops

// Each siege troop as the build menus sell it (data/troops/troops.json and
// its template), bought and facing an enemy in range, hurts it.
TEST_F(SiegeTroopsTest, EveryShippedSiegeTroopHurtsAnEnemyInRange) {
    const BattleTroopCards& cards = LoadTroopCards();
    auto find = [&](const std::string& nameRef) -> const CharacterInfo* {
        for (const auto* list : {&cards.normal, &cards.special})
            for (const CharacterInfo& card : *list)
                if (card.nameRef == nameRef) return &card;
        return nullptr;
    };
    struct Case {
        const char* nameRef;
        bool areaDamage;
    };
    const Case cases[] = {{"cannonname", true},
                          {"bombername", true},
                          {"catapultname", true},
                          {"ballistaname", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameRef);
        const CharacterInfo* card = find(c.nameRef);
        ASSERT_NE(card, nullptr);
        Enemy* enemy = StandingEnemy({45, 0, kYardZ});
        Step(3);
        // A tower troop a few units up, a ground troop on the ground, 10 units away.
        GameObject* object =
            Instantiate(card->baseCharacter, {35, card->needBase ? 4.0f : 0.0f, kYardZ});
        Step();
        StationaryTroop* troop = TroopOf(*object);
        ASSERT_NE(troop, nullptr);
        troop->BuyAndUnlock();
        ASSERT_TRUE(StepUntil([&] { return enemy->life < kFullLife; }, 8)) << "never hurt";
        if (c.areaDamage) {
            EXPECT_GE(kFullLife - enemy->life, troop->shotDamage() * 0.5f);
        }
        EndCase(troop, {enemy});
    }
}

}  // namespace
}  // namespace ww::test
