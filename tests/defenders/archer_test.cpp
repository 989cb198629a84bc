// The archer's fight step and its arrows: the launch that the ballistics
// size, the flight under scaled gravity, sticking into the ground or into an
// enemy that carries it and takes its damage, and the 2 s of battle time
// after which every arrow goes back to the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "archer_field.h"
#include "building/buy_location.h"
#include "common/tags.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;

// Only what lies on the horizontal plane: the way a turret faces.
Vec3 Flat(const Vec3& v) {
    // Dividing by the length needs some horizontal part in v; a purely vertical direction has
    // none, so callers pass directions that lead across the field.
    return glm::normalize(Vec3{v.x, 0, v.z});
}

// Arrows are taken from the pool and released by hand here, with chosen speed and aim, so that
// flight, hit and return are tested apart from an archer's own choices. Only the test that needs
// ground adds it.
class ArrowTest : public ArcherFieldTest {
protected:
    void SetUp() override {
        ArcherFieldTest::SetUp();
        // The field and the pool are built on what the base SetUp prepares, so this call comes
        // second.
        LoadArcherField();
    }

    // The ground under the field, tagged so that arrows stick in it.
    void AddGround() {
        {
            BuildScope scope;
            GameObject* ground = GameObject::Create("Ground");
            ground->SetTag(tags::kGround);
            // The centre at y -0.5 with a height of 1 puts the top face at y 0. Around x 20 and z
            // 10 the box covers x 0 to 40 and z 0 to 20, the whole field.
            ground->transform().SetPosition({20, -0.5f, 10});
            ground->AddComponent<BoxCollider>()->size = {40, 1, 20};
        }
        Physics::SyncTransforms();
    }
    // Frames from the release until the arrow is back in the pool (at most `limit`).
    int FramesUntilPooled(Arrow* arrow, int limit = 600) {
        int frames = 0;
        // An arrow that is already idle gives 0. One that never returns gives the limit, so the
        // test fails on the number and does not hang.
        while (arrow->gameObject()->activeSelf() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(ArrowTest, FliesHorizontallyOffAndFallsTheGapByTheAimPoint) {
    // A troop 10 units up aims at a point 15 units away on the ground: the
    // arrow passes it half a unit below, as the gap's extra half unit says.
    Archer* archer = MakeBoughtArcher({5, 10, 10}, {ArcherLevel(1)});
    const Vec3 aim{20, 0, 10};
    Arrow* arrow = TakeArrow();
    // In order: whether the tail shows, damage, launch speed, start, aim point, gravity
    // multiplier. The aim lies 15 units along x and 10 below the start, yet the height difference
    // must not tilt the launch.
    arrow->ReleaseArrow(false, 1, archer->GetProjectileSpawnSpeed(aim), {5, 10, 10}, aim, 1);
    EXPECT_FLOAT_EQ(arrow->rigidbodyArrow->velocity.y, 0) << "the launch is horizontal";
    // Speed times fall time has to span the horizontal gap. Falling 10.5 units (10 and the extra
    // half) takes about 1.46 s, so the speed comes out near 10.3 units a second.
    EXPECT_NEAR(arrow->rigidbodyArrow->velocity.x * archer->GetProjectileFallTime(aim), 15, 1e-3f);

    Vec3 before = arrow->transform().position();
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        const Vec3 now = arrow->transform().position();
        // It points where it flies.
        const Vec3 v = arrow->rigidbodyArrow->velocity;
        EXPECT_GT(glm::dot(arrow->transform().forward(), glm::normalize(v)), 0.999f);
        if (now.x >= aim.x) {
            // A frame seldom ends exactly at the aim, so the height there is interpolated: going
            // from x 19.9 to 20.1 gives a share of 0.5, half of that frame's drop. The divisor is
            // positive because the loop returns the first time x reaches the aim, which leaves
            // before.x short of it.
            const float share = (aim.x - before.x) / (now.x - before.x);
            const float heightAtAim = before.y + share * (now.y - before.y);
            EXPECT_NEAR(heightAtAim, -0.5f, 0.25f);
            EXPECT_NEAR(now.z, 10, 1e-3f);
            return;
        }
        before = now;
    }
    FAIL() << "the arrow never reached the aim point";
}

TEST_F(ArrowTest, AGravityModifierOfTwoFallsTwiceAsFast) {
    const float seconds = 0.5f;
    // Indexed by the modifier itself, so slot 0 stays unused.
    float drop[3] = {};
    for (int modifier : {1, 2}) {
        Arrow* arrow = TakeArrow();
        const Vec3 from{5.0f * modifier, 10, 10};
        // Aimed straight down: no horizontal speed, a free fall.
        arrow->ReleaseArrow(false, 1, 10, from, from - Vec3{0, 5, 0}, float(modifier));
        StepSeconds(seconds);
        drop[modifier] = from.y - arrow->transform().position().y;
        // Switching the arrow off by hand makes it idle again before the next pass takes one,
        // without waiting for its 2 s to run out.
        arrow->gameObject()->SetActive(false);
    }
    // 0.5 * 9.81 * 0.25 is about 1.23 units. Motion computed in steps differs a little from this
    // formula, hence the tolerances below.
    const float freeFall = 0.5f * 9.81f * seconds * seconds;
    EXPECT_NEAR(drop[1], freeFall, 0.1f);
    EXPECT_NEAR(drop[2] / drop[1], 2, 0.05f);
}

TEST_F(ArrowTest, GoesBackToThePoolTwoSecondsOfBattleTimeAfterItsRelease) {
    Arrow* arrow = TakeArrow();
    // Released level from y 30, it falls about 19.6 units in 2 s and is still some 10 units up, so
    // time alone ends this flight and not a hit.
    arrow->ReleaseArrow(false, 1, 5, {5, 30, 10}, {15, 30, 10}, 1);
    EXPECT_NEAR(FramesUntilPooled(arrow) * kFrame, 2, 1.5f * kFrame);
    EXPECT_EQ(arrow->rigidbodyArrow->velocity, Vec3(0, 0, 0));
    EXPECT_EQ(PoolingSystem::instance->InstantiateArrow(), arrow->gameObject())
        << "the first idle arrow is handed out again";
}

TEST_F(ArrowTest, APausedBattleFreezesItsLife) {
    Arrow* arrow = TakeArrow();
    arrow->ReleaseArrow(false, 1, 5, {5, 30, 10}, {15, 30, 10}, 1);
    StepSeconds(1);
    controller->state = GC::PAUSE;
    // Five seconds would outlast the 2 s life more than twice if the pause counted. With 1 s used
    // before it, the 0.9 s that follow reach 1.9 s and the last 0.2 s reach 2.1 s, one check on
    // each side of the limit.
    StepSeconds(5);
    EXPECT_TRUE(arrow->gameObject()->activeSelf()) << "paused battle time does not count";
    controller->state = GC::PLAYING;
    StepSeconds(0.9f);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

TEST_F(ArrowTest, SticksInTheGroundWithItsTailHidden) {
    AddGround();
    Arrow* arrow = TakeArrow();
    GameObject* trail = GameObject::Create("Tail", &arrow->transform());
    arrow->tail = trail;
    // A fall from 3 units takes about 0.8 s, so the arrow has landed within the next second but
    // has not yet used up its 2 s.
    arrow->ReleaseArrow(true, 1, 8, {5, 3, 10}, {15, 0, 10}, 1);
    EXPECT_TRUE(trail->activeSelf());
    StepSeconds(1);
    ASSERT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->rigidbodyArrow->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(arrow->rigidbodyArrow->velocity, Vec3(0, 0, 0));
    EXPECT_FALSE(arrow->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(trail->activeSelf());
    const Vec3 stuckAt = arrow->transform().position();
    EXPECT_NEAR(stuckAt.y, 0, 0.5f);
    EXPECT_GT(stuckAt.x, 5);
    StepSeconds(0.5f);
    EXPECT_EQ(arrow->transform().position(), stuckAt) << "it stays stuck";

    // Released again, it is reset for a new flight.
    StepSeconds(1);
    // By now 2.5 s have passed since the release. The arrow has to be idle, or the pool could not
    // hand out the same one for the reset checks.
    ASSERT_FALSE(arrow->gameObject()->activeSelf());
    Arrow* again = TakeArrow();
    ASSERT_EQ(again, arrow);
    again->ReleaseArrow(false, 4, 8, {5, 3, 10}, {15, 0, 10}, 1);
    EXPECT_EQ(again->rigidbodyArrow->constraints, RigidbodyConstraints::None);
    EXPECT_TRUE(again->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_FLOAT_EQ(again->damage, 4);
    EXPECT_EQ(again->transform().position(), Vec3(5, 3, 10));
}

TEST_F(ArrowTest, AnArrowInAnEnemyDealsItsDamageAndIsCarriedUntilItsTimeIsUp) {
    Enemy* enemy = StartEnemyAt({15, 0, 10}, true);
    Step(30);  // walking to the village, along +x
    const Vec3 at = enemy->transform().position();
    const float lifeBefore = enemy->life;
    Arrow* arrow = TakeArrow();
    // Fired flat from 4 units behind at speed 30, it needs little more than 0.13 s and drops only
    // about 0.1 units, so it strikes near the height it was aimed at.
    arrow->ReleaseArrow(false, 3, 30, at + Vec3{-4, 1, 0}, at + Vec3{0, 1, 0}, 1);
    int frames = 0;
    // Becoming a child of the enemy is the sign of the hit. The cap keeps a miss from looping on,
    // and the assertion after it reports the miss.
    while (!(arrow->transform().parent() == &enemy->transform()) && frames < 60) {
        Step();
        ++frames;
    }
    ASSERT_EQ(arrow->transform().parent(), &enemy->transform()) << "it never hit";
    EXPECT_FLOAT_EQ(enemy->life, lifeBefore - 3);
    ASSERT_EQ(enemy->arrows.size(), 1u);
    EXPECT_EQ(enemy->arrows[0].get(), arrow->gameObject());
    // The collider is checked one frame after the hit, not in the frame of the hit itself.
    Step();
    EXPECT_FALSE(arrow->GetComponent<BoxCollider>()->enabled());

    // Carried along: it keeps its place on the walking enemy.
    const Vec3 local = arrow->transform().localPosition;
    // The enemy must move more than a unit while the arrow's local position stays put; together
    // the two checks show that it is carried and not merely left in place.
    const Vec3 enemyBefore = enemy->transform().position();
    StepSeconds(1);
    EXPECT_GT(glm::distance(enemy->transform().position(), enemyBefore), 1);
    EXPECT_LT(glm::distance(arrow->transform().localPosition, local), 1e-4f);
    EXPECT_FLOAT_EQ(enemy->life, lifeBefore - 3) << "one hit, one damage";

    // Adds up all frames since the release: those until the hit, the single step, the second of
    // walking (rounded to whole frames) and the rest. At 60 frames a second, a hit after 8 frames
    // gives 8 + 1 + 60 + 51 = 120, which is 2 s.
    frames += 1 + int(1 / kFrame + 0.5f) + FramesUntilPooled(arrow);
    EXPECT_NEAR(frames * kFrame, 2, 2 * kFrame) << "2 s after the release";
    EXPECT_TRUE(enemy->arrows.empty()) << "a pooled arrow is no longer stuck in it";
    EXPECT_EQ(arrow->transform().parent(), nullptr);
    EXPECT_TRUE(enemy->isAlive());
}

TEST_F(ArrowTest, TheEnemyTakesTheDamageWhicheverOfTheTwoHearsOfTheHitFirst) {
    for (bool arrowFirst : {false, true}) {
        SCOPED_TRACE(arrowFirst ? "arrow in the world first" : "enemy in the world first");
        // The physics reports a new contact to the body it met first first.
        Arrow* arrow = arrowFirst ? TakeArrow() : nullptr;
        Enemy* enemy = StartEnemyAt({15, 0, 10});
        if (!arrowFirst) arrow = TakeArrow();
        // One frame lets the world take in both bodies, in the order they were activated, before
        // the arrow is launched.
        Step();
        const Vec3 at = enemy->transform().position();
        const float lifeBefore = enemy->life;
        arrow->ReleaseArrow(false, 2, 30, at + Vec3{-4, 1, 0}, at + Vec3{0, 1, 0}, 1);
        Step(20);
        EXPECT_FLOAT_EQ(enemy->life, lifeBefore - 2);
        EXPECT_EQ(arrow->transform().parent(), &enemy->transform());
        // Also clears the field, so that the second pass starts without this enemy and its arrow.
        enemy->DesativarInimigo();
        EXPECT_FALSE(arrow->gameObject()->activeSelf()) << "its arrows leave with it";
    }
}

TEST_F(ArrowTest, AKillingArrowPaysTheEnemyOnce) {
    Enemy* enemy = StartEnemyAt({15, 0, 10}, true);
    Step();
    const Vec3 at = enemy->transform().position();
    const int killsBefore = controller->enemiesKilled;
    Arrow* arrow = TakeArrow();
    // One point more than the remaining life makes this single hit deadly.
    arrow->ReleaseArrow(false, enemy->life + 1, 30, at + Vec3{-4, 1, 0}, at + Vec3{0, 1, 0}, 1);
    Step(30);
    EXPECT_LE(enemy->life, 0);
    // The 30 frames run well past the hit, so a kill counted twice would show here as an increase
    // of 2.
    EXPECT_EQ(controller->enemiesKilled, killsBefore + 1);
    EXPECT_TRUE(controller->enemiesAI.empty());
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
}

// ---- the fight step

class ArcherTest : public ArrowTest {
protected:
    // 6 units to the side of the walker's line at z 10 and 3 units above the ground, which gives
    // each shot a real fall time and so a lead.
    const Vec3 kArcherAt{14, 3, 4};
    static constexpr float kReload = 3;
    Enemy* walker = nullptr;

    // An enemy walking to the village along z = 10, past the archer.
    void StartWalker() {
        walker = StartEnemyAt({15, 0, 10}, true);
        // Half a second of walking gives the enemy a speed; a standing one would have no lead to
        // aim at.
        Step(30);
    }
    static Quat PivotRotation(Archer* archer) { return archer->pivot->transform().rotation(); }
};

TEST_F(ArcherTest, ShootsTheEnemyInRangeWithTheLevelsDamageAndThenReloads) {
    StartWalker();
    Archer* archer = MakeBoughtArcher(kArcherAt, {ArcherLevel(2.5f, 20)}, kReload);
    // One frame has to do it all: find the target, shoot and set the counter to the full reload.
    Step();
    EXPECT_EQ(archer->currentTarget.get(), walker);
    ASSERT_EQ(ArrowsOut(), 1);
    EXPECT_FLOAT_EQ(archer->timeCounter, kReload);
    Arrow* arrow = nullptr;
    for (const Ref<GameObject>& a : PoolingSystem::instance->pooledArrows)
        if (a->activeSelf()) arrow = a->GetComponent<Arrow>();
    EXPECT_FLOAT_EQ(arrow->damage, 2.5f);
    EXPECT_FLOAT_EQ(arrow->gravityMultiplier, 1);
    // At 2.9 s the first arrow's 2 s life is over while the 3 s reload is not, so none is out. Any
    // arrow counted after the next 0.2 s must be a new one.
    StepSeconds(kReload - 0.1f);
    EXPECT_EQ(ArrowsOut(), 0) << "still reloading: the first arrow has gone back";
    StepSeconds(0.2f);
    EXPECT_EQ(ArrowsOut(), 1) << "the second shot, 3 s after the first";
}

TEST_F(ArcherTest, APreviewOrAPausedBattleDoesNotShoot) {
    StartWalker();
    // Not bought, so it stays a preview. The same archer is then bought during a pause, to test
    // the two reasons for holding fire one after the other.
    Archer* preview = MakeArcher(kArcherAt, {ArcherLevel(1, 20)});
    Step(10);
    EXPECT_EQ(ArrowsOut(), 0);
    EXPECT_FALSE(preview->currentTarget);
    preview->BuyAndUnlock();
    controller->state = GC::PAUSE;
    Step(10);
    EXPECT_EQ(ArrowsOut(), 0);
    controller->state = GC::PLAYING;
    Step();
    EXPECT_EQ(ArrowsOut(), 1);
}

TEST_F(ArcherTest, ShootsInTheSameFrameAfterAnUpgrade) {
    StartWalker();
    Archer* archer = MakeBoughtArcher(kArcherAt, {ArcherLevel(1, 20), ArcherLevel(2, 20)}, kReload);
    Step();
    ASSERT_EQ(ArrowsOut(), 1);
    // Ten frames leave about 2.8 s of the reload, so a shot right after the upgrade can only come
    // from the upgrade. The first arrow is still flying then, which makes the expected count 2.
    Step(10);
    ASSERT_EQ(ArrowsOut(), 1);
    ASSERT_GT(archer->timeCounter, 0);
    archer->BuyUpgrade();
    Step();
    EXPECT_EQ(ArrowsOut(), 2);
    EXPECT_FLOAT_EQ(archer->timeCounter, kReload);
}

TEST_F(ArcherTest, KeepsTurningTowardsTheLeadWhileReloading) {
    StartWalker();
    Archer* archer = MakeBoughtArcher(kArcherAt, {ArcherLevel(1, 20)}, kReload);
    Step();
    ASSERT_EQ(ArrowsOut(), 1);
    const Quat first = PivotRotation(archer);
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_EQ(archer->currentTarget.get(), walker);
        // Where it faces: the target's place one fall time ahead.
        const float fall = archer->GetProjectileFallTime(walker->transform().position());
        // The fall time is taken for where the walker stands now, not worked out again for the
        // lead, so the expected direction comes from the same two calls in the same order.
        const Vec3 lead = archer->GetTargetFuturePosition(fall);
        const Vec3 facing = Flat(archer->pivot->transform().forward());
        // A dot product of 0.999 allows an error of about 2.6 degrees.
        EXPECT_GT(glm::dot(facing, Flat(lead - kArcherAt)), 0.999f);
    }
    EXPECT_EQ(ArrowsOut(), 1) << "no shot while reloading";
    // The rotation from the first facing to the present one, in radians; 0.05 is about 3 degrees.
    EXPECT_GT(glm::length(glm::eulerAngles(PivotRotation(archer) * glm::inverse(first))), 0.05f)
        << "the turret followed the walker";
}

TEST_F(ArcherTest, DropsATargetWhoseLeadIsBehindASightBlockerAndKeepsItsTurretStill) {
    StartWalker();
    Archer* archer = MakeBoughtArcher(kArcherAt, {ArcherLevel(1, 20)}, kReload);
    // Set by hand because the future position is asked for before the archer has had a frame to
    // search. It was bought after its first step, so it has not fired either, and the arrow count
    // can stay at 0.
    archer->currentTarget = walker;
    // A post in the way of the lead, clear of the walker itself.
    const Vec3 now = walker->transform().position();
    const Vec3 lead = archer->GetTargetFuturePosition(archer->GetProjectileFallTime(now));
    ASSERT_GT(lead.x - now.x, 2) << "the walker is moving";
    // Halfway along, the sight lines to the walker and to its lead are half the lead apart, over 1
    // unit in x. The box reaches only 0.4 to each side, so it blocks one line and leaves the other
    // open.
    GameObject* post = AddSightBlocker((kArcherAt + lead) * 0.5f, {0.8f, 0.8f, 0.8f});
    ASSERT_TRUE(archer->CanSee(*walker));
    ASSERT_FALSE(archer->CanSee(lead));

    const Quat still = PivotRotation(archer);
    // The walker itself stays in sight all the while, so several frames are checked: the target
    // must be gone at the end of each one, with the turret unmoved.
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_FALSE(archer->currentTarget) << "frame " << frame;
        EXPECT_EQ(PivotRotation(archer), still);
    }
    EXPECT_EQ(ArrowsOut(), 0);

    // With the post gone the search finds it again at once.
    DestroyImmediate(post);
    // Brings the physics up to date with the removal before the next frame tests the line of
    // sight.
    Physics::SyncTransforms();
    Step();
    EXPECT_EQ(archer->currentTarget.get(), walker);
    EXPECT_EQ(ArrowsOut(), 1);
}

// ---- on the shipped Level 1

class ArcherOnLevel1Test : public LevelBattleTest {};

TEST_F(ArcherOnLevel1Test, AnArcherOnABuildLocationKillsAnEnemyWalkingPast) {
    LoadLevel();
    PlayWithoutWaves();
    BuyLocation* spot = nullptr;
    for (BuyLocation* l : FindObjectsOfType<BuyLocation>())
        if (l->gameObject()->name() == "Build location b_fork_west") spot = l;
    ASSERT_NE(spot, nullptr);

    Archer* archer = nullptr;
    {
        BuildScope scope;
        Transform* troopSpot = &spot->troopLocation->transform();
        // Parented to the location's troop spot and given no position of its own, so the archer
        // stands where the level puts its troops.
        GameObject* root = GameObject::Create("Archer", troopSpot);
        GameObject* pivot = GameObject::Create("Pivot", &root->transform());
        GameObject* shotSpawn = GameObject::Create("Shot spawn", &pivot->transform());
        archer = root->AddComponent<Archer>();
        archer->pivot = pivot;
        archer->shotSpawnPos = shotSpawn;
        archer->baseReoladTime = 1;
        archer->troopLevels = {ArcherLevel(2, 20)};
        archer->location = spot;
    }
    // The first frame starts the archer as a preview at level -1, so the purchase has to come
    // after it.
    Step();
    archer->BuyAndUnlock();

    Enemy* enemy = SpawnEnemy({30, 0, 90});  // by the west spawn point, bound for the wall
    const int killsBefore = controller->enemiesKilled;
    float closest = 1e9f;
    // Ends with the enemy's death or after 3600 frames, a minute at 60 a second, so an enemy that
    // survives fails the checks below.
    for (int frame = 0; frame < 60 * 60 && enemy->life > 0; ++frame) {
        Step();
        // Measured with the troop's own distance function, so that the result can be compared with
        // the level's range of 20.
        closest = std::min(closest, StationaryTroop::CostumDistance(archer->transform().position(),
                                                                    enemy->transform().position()));
    }
    EXPECT_LT(closest, 20) << "the enemy walked into range";
    EXPECT_LE(enemy->life, 0);
    EXPECT_EQ(controller->enemiesKilled, killsBefore + 1);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ww::test
