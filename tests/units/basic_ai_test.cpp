// The unit core: life, blows and the blink, one death, the drawn walking
// speed and the agent the battle's pause freezes.
#include "units/basic_ai.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/game_controller.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "support/world_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/unit_parts.h"
#include "waves/pooling_system.h"

namespace ww::test {
namespace {

// Each test loads the field, starts units through StartedUnit and then drives them by direct calls
// and by stepping time.
class BasicAITest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The base speed is global, so it is set again for each test. With 4, a unit draws a
        // walking speed between 3.2 and 4.8.
        RemoteConfigDownloader::EnemiesBaseSpeed = 4;
    }

    // Call LoadField first, since the agent needs a mesh to settle on. Pass the same `shared`
    // material to several units to check that they do not affect each other.
    UnitParts StartedUnit(const Vec3& at, float maxLife = 10,
                          std::shared_ptr<Material> shared = nullptr) {
        UnitParts p = MakeUnit(at, maxLife, std::move(shared));
        Step();  // the agent settles on the mesh
        p.unit->StartAgent();
        return p;
    }

    // Counts the pooled death effects now showing; without a pool the count is 0, and empty
    // entries are skipped.
    int ActiveDeathEffects() const {
        int n = 0;
        if (PoolingSystem::instance)
            for (const Ref<GameObject>& o : PoolingSystem::instance->pooled_ParticlesDeath)
                if (o && o->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(BasicAITest, StartingFillsInThePartsAndTheFullLife) {
    LoadField();
    UnitParts p = StartedUnit(kSpawn, 12);
    EXPECT_EQ(p.unit->agent.get(), p.agent);
    EXPECT_EQ(p.unit->anim.get(), p.animator);
    EXPECT_EQ(p.unit->lifeBar.get(), p.bar);
    EXPECT_EQ(p.unit->dieSound.get(), p.dieSound);
    ASSERT_EQ(p.unit->renderers.size(), 2u);
    EXPECT_FLOAT_EQ(p.unit->life, 12);
    EXPECT_EQ(p.unit->state, BasicAI::IDLE);
    EXPECT_FALSE(p.animator->enabled()) << "enabled only while attacking";
    // The full bar width is a static shared by all units, so the bars of later units are compared
    // with it too.
    EXPECT_FLOAT_EQ(BasicAI::lifeBarMaxSize, kUnitBarWidth);
    EXPECT_FLOAT_EQ(p.bar->size.x, kUnitBarWidth);
    EXPECT_TRUE(p.unit->isAlive());
}

TEST_F(BasicAITest, TheTutorialHalvesEveryUnitsLife) {
    LoadField();
    // The flag must be set before the units start, because starting is what halves the life. Each
    // unit is halved from its own maximum, 10 to 5 and 30 to 15, and MaxLife drops along with
    // life.
    GameController::isTutorial = true;
    UnitParts a = StartedUnit(kSpawn, 10);
    UnitParts b = StartedUnit(kSpawn + Vec3{0, 0, 3}, 30);
    EXPECT_FLOAT_EQ(a.unit->MaxLife, 5);
    EXPECT_FLOAT_EQ(a.unit->life, 5);
    EXPECT_FLOAT_EQ(b.unit->MaxLife, 15);
    EXPECT_FLOAT_EQ(b.unit->life, 15);
}

TEST_F(BasicAITest, BlowsKillOnceAndADeadUnitTakesNoMore) {
    // `blows` and `killed` run in parallel. `lifeAfter` also tells whether the unit died, and
    // `barAfter` is read only for a survivor, hence the -1 in the other rows.
    struct Case {
        const char* name;
        std::vector<float> blows;
        std::vector<bool> killed;  // what each blow returns
        float lifeAfter;
        float barAfter;  // as a fraction of the full bar
    };
    // Units start with 10. Blows of 4 and 6 leave 6 and then 0, so reaching exactly zero kills; a
    // blow of 25 ends at the same marker rather than at -15.
    const Case cases[] = {
        {"one light blow", {4}, {false}, 6, 0.6f},
        {"exactly the life left", {4, 6}, {false, true}, BasicAI::kDeadMarker, -1},
        {"a blow after death", {10, 3}, {true, false}, BasicAI::kDeadMarker, -1},
        {"overkill, then more", {25, 1, 1}, {true, false, false}, BasicAI::kDeadMarker, -1},
    };
    LoadField();
    BuildPool();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitParts p = StartedUnit(kSpawn);
        // Effects of earlier cases may still be showing, so each case checks the difference and
        // not the total.
        int effectsBefore = ActiveDeathEffects();
        for (std::size_t i = 0; i < c.blows.size(); ++i)
            EXPECT_EQ(p.unit->ReciveDamage(c.blows[i]), c.killed[i]) << "blow " << i;
        EXPECT_FLOAT_EQ(p.unit->life, c.lifeAfter);
        bool died = c.lifeAfter == BasicAI::kDeadMarker;
        EXPECT_EQ(p.dieSound->playCount(), died ? 1 : 0);
        EXPECT_EQ(ActiveDeathEffects() - effectsBefore, died ? 1 : 0);
        if (!died) {
            // The full width is the one measured from the first unit started.
            EXPECT_FLOAT_EQ(p.bar->size.x, c.barAfter * BasicAI::lifeBarMaxSize);
        }
        // A death asked for directly is processed once: a living unit dies
        // now, a dead one changes nothing.
        p.unit->Die(true);
        // After both calls the totals must be one sound and one effect, whether the blows had
        // already killed the unit or the first Die did.
        p.unit->Die(true);
        EXPECT_EQ(p.dieSound->playCount(), 1);
        EXPECT_EQ(ActiveDeathEffects() - effectsBefore, 1);
        EXPECT_FLOAT_EQ(p.unit->life, BasicAI::kDeadMarker);
        DestroyImmediate(p.object);
    }
}

TEST_F(BasicAITest, TheBlinkLastsUntilItsTimeAfterTheLastBlow) {
    LoadField();
    // Both units start from one material, so a blink that wrote to it directly would turn the
    // other unit red as well.
    auto shared = std::make_shared<Material>("Enemy");
    UnitParts p = StartedUnit(kSpawn, 100, shared);
    UnitParts other = StartedUnit(kSpawn + Vec3{0, 0, 4}, 100, shared);
    p.unit->blinkOnDamage = true;
    p.unit->blinkColor = Color::red();
    p.unit->originalColor = Color::white();

    // Three blows 0.1 s apart; the blink ends 0.2 s after the third.
    const float step = 0.05f;
    double firstBlow = Time::time;
    for (int blow = 0; blow < 3; ++blow) {
        p.unit->ReciveDamage(1);
        // Two steps of 0.05 s put 0.1 s between blows. The blows fall at 0, 0.1 and 0.2 s, so a
        // blink timed from the first one would end at 0.2 s, too early for the checks that follow.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(BlinkColorOf(p.body), Color::red()) << "blow " << blow;
            EXPECT_EQ(BlinkColorOf(p.head), Color::red());
            Step(1, step);
        }
    }
    // 0.1 s after the third blow: still red; 0.2 s after: restored.
    EXPECT_EQ(BlinkColorOf(p.body), Color::red());
    // This step reaches 0.15 s after the third blow, still inside the blink. The next two reach
    // 0.25 s, so the check for white does not depend on a frame landing exactly on 0.2 s.
    Step(1, step);
    EXPECT_EQ(BlinkColorOf(p.body), Color::red());
    Step(1, step);
    Step(1, step);
    EXPECT_GE(Time::time - firstBlow, 0.4);
    EXPECT_EQ(BlinkColorOf(p.body), Color::white());
    EXPECT_EQ(BlinkColorOf(p.head), Color::white());
    EXPECT_EQ(BlinkColorOf(other.body), Color::white()) << "another unit's meshes never blink";
}

// The first unit has a blink colour but not the flag; the second has both but is inactive. The
// inactive one still loses life, 10 to 9, so only the blink is skipped and not the damage.
TEST_F(BasicAITest, NoBlinkWithoutTheFlagOrOnAnInactiveUnit) {
    LoadField();
    UnitParts quiet = StartedUnit(kSpawn);
    quiet.unit->blinkColor = Color::red();
    quiet.unit->ReciveDamage(1);
    EXPECT_EQ(BlinkColorOf(quiet.body), Color::white());

    UnitParts away = StartedUnit(kSpawn + Vec3{0, 0, 3});
    away.unit->blinkOnDamage = true;
    away.unit->blinkColor = Color::red();
    away.object->SetActive(false);
    EXPECT_FALSE(away.unit->ReciveDamage(1));
    EXPECT_FLOAT_EQ(away.unit->life, 9);
    EXPECT_EQ(BlinkColorOf(away.body), Color::white());
}

TEST_F(BasicAITest, AUnitPooledOrDestroyedMidBlinkIsSafe) {
    LoadField();
    UnitParts pooled = StartedUnit(kSpawn);
    UnitParts gone = StartedUnit(kSpawn + Vec3{0, 0, 3});
    for (UnitParts* p : {&pooled, &gone}) {
        p->unit->blinkOnDamage = true;
        p->unit->blinkColor = Color::red();
        p->unit->ReciveDamage(1);
    }
    pooled.object->SetActive(false);  // back to the pool mid-blink
    Destroy(gone.object);
    // These two steps add up to 0.3 s, longer than the 0.2 s blink, so anything left of either
    // routine would come due while one unit is inactive and the other destroyed.
    Step(1, 0.1f);
    Step(1, 0.2f);
    pooled.object->SetActive(true);
    Step(1, 0.3f);
    // The next life blinks again from the start.
    EXPECT_FALSE(pooled.unit->ReciveDamage(1));
    EXPECT_EQ(BlinkColorOf(pooled.body), Color::red());
    // The long step passes the end of the new blink, and the short one gives the routine another
    // frame to restore the colour.
    Step(1, 0.3f);
    Step(1, 0.01f);
    EXPECT_EQ(BlinkColorOf(pooled.body), Color::white());
}

TEST_F(BasicAITest, ATargetThatGoesAwayLeavesTheUnitWithoutOne) {
    LoadField();
    UnitParts p = StartedUnit(kSpawn);
    UnitParts other = StartedUnit(kSpawn + Vec3{4, 0, 0});
    GameObject* o = GameObject::Create("Stone");
    o->transform().localPosition = kSpawn + Vec3{1, 0, 0};
    auto* stone = o->AddComponent<StoneObstaculeTarget>();
    auto* pooled = other.object->AddComponent<EnemyTarget>();
    Step();

    p.unit->SetCurrentTarget(stone);
    EXPECT_TRUE(p.unit->IsCurrentTargetValid());
    // The limit is 1.5 x 2 = 3, so the stone at 1 is close enough, while the unit at 4, used as a
    // target below, is not.
    EXPECT_TRUE(p.unit->DistanceFromTargeIsOK()) << "1 away, under 1.5 x the stopping distance 2";
    EXPECT_FALSE(p.agent->isStopped);
    // The destination may differ a little from the target's own position, so it is compared with a
    // tolerance of 1.
    EXPECT_LT(glm::distance(p.agent->destination(), stone->position()), 1.0f);
    Destroy(o);
    Step();
    EXPECT_FALSE(p.unit->IsCurrentTargetValid());
    EXPECT_FALSE(p.unit->DistanceFromTargeIsOK());

    // A target pooled away and back is the same object: still there, still valid.
    p.unit->SetCurrentTarget(pooled);
    EXPECT_FALSE(p.unit->DistanceFromTargeIsOK()) << "4 away";
    other.object->SetActive(false);
    Step();
    other.object->SetActive(true);
    Step();
    EXPECT_TRUE(p.unit->IsCurrentTargetValid());
    // No frame passes here, unlike after Destroy above: the target must stop being valid as soon
    // as its object is gone.
    DestroyImmediate(other.object);
    EXPECT_FALSE(p.unit->IsCurrentTargetValid());

    // A bare destination replaces the target, so a unit walking to a point holds no target.
    p.unit->SetCurrentDestination({15, 0, 10});
    EXPECT_FALSE(p.unit->currentTarget);
    EXPECT_EQ(p.unit->state, BasicAI::RUNNING);
}

TEST_F(BasicAITest, EachDrawnSpeedLiesWithinAFifthOfTheBase) {
    LoadField();
    RemoteConfigDownloader::EnemiesBaseSpeed = 10;
    // Fixed seeds make the draws repeatable, so a failure can be reproduced from the traced seed.
    for (std::uint32_t seed : {1u, 7u, 20240611u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        UnitParts p = StartedUnit(kSpawn);
        // Both start outside the possible range of 8 to 12, so the first draw replaces them.
        float lowest = 100, highest = 0;
        for (int i = 0; i < 200; ++i) {
            p.unit->SetRandomSpeed();
            EXPECT_GE(p.unit->agentSpeed, 8.0f);
            EXPECT_LE(p.unit->agentSpeed, 12.0f);
            EXPECT_FLOAT_EQ(p.agent->speed, p.unit->agentSpeed);
            lowest = std::min(lowest, p.unit->agentSpeed);
            highest = std::max(highest, p.unit->agentSpeed);
        }
        // Staying within the limits is not enough: a draw stuck near 10 would pass the range
        // checks, so some of the 200 must fall in the outer quarters, below 9 and above 11.
        EXPECT_LT(lowest, 9.0f) << "the spread reaches down";
        EXPECT_GT(highest, 11.0f) << "the spread reaches up";
        DestroyImmediate(p.object);
    }
    // The same seed draws the same speed.
    Random::InitState(5);
    UnitParts a = StartedUnit(kSpawn);
    // The seed is set again just before the second start, because starting a unit is what draws
    // its speed.
    Random::InitState(5);
    UnitParts b = StartedUnit(kSpawn + Vec3{0, 0, 3});
    EXPECT_FLOAT_EQ(a.unit->agentSpeed, b.unit->agentSpeed);
}

TEST_F(BasicAITest, ThePauseStopsTheAgentAndTheResumeRestoresItsOwnSpeed) {
    LoadField();
    UnitParts p = StartedUnit(kSpawn);
    float drawn = p.unit->agentSpeed;
    ASSERT_GT(drawn, 0);
    p.unit->SetCurrentDestination({15, 0, 10});
    EXPECT_EQ(p.unit->state, BasicAI::RUNNING);
    // The unit is listed by hand so that the controller's pause and resume reach it.
    controller->enemiesAI.push_back(p.unit);
    StepSeconds(0.5f);
    Vec3 before = p.object->transform().position();
    EXPECT_GT(before.x, kSpawn.x + 0.5f) << "walking";

    controller->PauseGame();
    EXPECT_TRUE(p.agent->isStopped);
    EXPECT_FLOAT_EQ(p.agent->speed, 0);
    StepSeconds(0.5f);
    // Measured half a second into the pause, which leaves the agent time to brake before its
    // position must hold.
    Vec3 paused = p.object->transform().position();
    StepSeconds(0.5f);
    EXPECT_LT(glm::distance(paused, p.object->transform().position()), 0.01f);

    controller->ContinueGame();
    EXPECT_FALSE(p.agent->isStopped);
    // The pause set the agent's speed to 0, so the resume has to take it back from the unit's own
    // `agentSpeed`.
    EXPECT_FLOAT_EQ(p.agent->speed, drawn) << "its own speed, not the base speed";
    StepSeconds(0.5f);
    EXPECT_GT(p.object->transform().position().x, paused.x + 0.5f);
    // The list holds a plain pointer, so the unit is taken off before the scene is torn down.
    std::erase(controller->enemiesAI, p.unit);
}

TEST_F(BasicAITest, AttackingAndStoppingSwitchStateAnimatorAndAnimation) {
    LoadField();
    UnitParts p = StartedUnit(kSpawn);
    // The unit is sent walking first, so that the stopped agent below is a result of the attack
    // and not of a unit that never moved.
    p.unit->SetCurrentDestination({15, 0, 10});
    p.unit->StartAttacking();
    EXPECT_EQ(p.unit->state, BasicAI::ATTACKING);
    EXPECT_TRUE(p.agent->isStopped);
    EXPECT_TRUE(p.animator->enabled());
    EXPECT_EQ(p.unit->currentAnimation, BasicAI::ANIM_ATTACKING);
    EXPECT_EQ(p.animator->GetCurrentStateName(), "attack");
    p.unit->StopAttacking();
    EXPECT_EQ(p.unit->state, BasicAI::IDLE);
    EXPECT_FALSE(p.animator->enabled());
    EXPECT_EQ(p.unit->currentAnimation, BasicAI::ANIM_IDLE);
    // The animator ends disabled but already in its idle state; disabling it alone would leave it
    // in the attack state.
    EXPECT_EQ(p.animator->GetCurrentStateName(), "idle");
}

}  // namespace
}  // namespace ww::test
