// The ground troops and the hero as their shipped templates make them: the
// game's components of each kind with the template's numbers, and the hero's
// lack of any behaviour.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/game_controller.h"
#include "scenes/object_templates.h"
#include "support/world_fixture.h"
#include "units/ground_damage.h"
#include "units/hero_ai.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/scarecrow.h"

namespace ww::test {
namespace {

// Checks what the shipped ground troop templates turn into once instantiated. Shipped() parses the
// template file and supplies the expected numbers, while Make() builds a live object from the same
// name, so the first test compares component fields with the file itself and follows it when a
// number is retuned. The second test uses Make() alone and then drives the hero by hand against
// the controller's shared enemy list.
class GroundTroopPrefabTest : public WorldTest {
protected:
    // The template file itself, as the oracle for the numbers it gives.
    static ObjectTemplate Shipped(const std::string& name) {
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // as a non-fatal failure and the caller goes on with an empty template.
        auto loaded = LoadObjectTemplate(TemplateDataPath(name));
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        return loaded.ok() ? *loaded.value : ObjectTemplate{};
    }

    GameObject* Make(const char* name) {
        // One frame runs before the object is handed back, so the checks see it after its first
        // step and not as freshly instantiated.
        GameObject* object = Instantiate(GroundTroopPrefab(name), {10, 0, 10});
        Step();
        return object;
    }
};

TEST_F(GroundTroopPrefabTest, EachKindCarriesItsComponentsWithTheTemplatesNumbers) {
    LoadField();
    struct Case {
        const char* name;
        // Returning void lets the checks use ASSERT: a fatal failure leaves that one lambda, and
        // the loop still goes on to the next kind.
        std::function<void(GameObject&, const ObjectTemplate&)> check;
    };
    const Case cases[] = {
        {"spikes",
         [](GameObject& o, const ObjectTemplate& t) {
             auto* trap = o.GetComponent<GroundDamage>();
             ASSERT_NE(trap, nullptr);
             EXPECT_FLOAT_EQ(trap->damage, *t.damage);
         }},
        {"stone",
         [](GameObject& o, const ObjectTemplate& t) {
             auto* stone = o.GetComponent<StoneObstaculeTarget>();
             ASSERT_NE(stone, nullptr);
             EXPECT_FLOAT_EQ(stone->life, *t.life);
             EXPECT_EQ(stone->tipo, NavMeshTarget::STONE);
         }},
        {"hero",
         [](GameObject& o, const ObjectTemplate& t) {
             auto* hero = o.GetComponent<HeroAI>();
             ASSERT_NE(hero, nullptr);
             EXPECT_FLOAT_EQ(hero->MaxLife, *t.life);
             // One template number is expected in both fields: the hero starts at full life.
             EXPECT_FLOAT_EQ(hero->life, *t.life);
             EXPECT_FLOAT_EQ(hero->damage, *t.damage);
         }},
        {"scarecrow",
         [](GameObject& o, const ObjectTemplate&) {
             auto* scarecrow = o.GetComponent<Scarecrow>();
             auto* target = o.GetComponent<ScarecrowTarget>();
             ASSERT_NE(scarecrow, nullptr);
             ASSERT_NE(target, nullptr);
             EXPECT_EQ(target->body(), scarecrow);
             ASSERT_TRUE(scarecrow->attractionCollider);
             EXPECT_EQ(scarecrow->attractionCollider->gameObject()->name(), "Attraction");
             // The attraction area has to be a direct child of the scarecrow, with its collider
             // and its ScarecrowAtrraction on that same child.
             EXPECT_EQ(scarecrow->attractionCollider->transform().parent(), &o.transform());
             EXPECT_NE(scarecrow->attractionCollider->GetComponent<ScarecrowAtrraction>(), nullptr);
             ASSERT_TRUE(scarecrow->lifeBar);
             EXPECT_GT(scarecrow->lifeBar->size.x, 0);
             ASSERT_TRUE(scarecrow->dieSound);
             EXPECT_NE(scarecrow->dieSound->GetComponent<AudioSource>(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectTemplate shipped = Shipped(c.name);
        GameObject* object = Make(c.name);
        ASSERT_NE(object, nullptr);
        c.check(*object, shipped);
    }
}

TEST_F(GroundTroopPrefabTest, AHeroStandsIdleWhateverTheBattleHolds) {
    LoadField();
    GameObject* object = Make("hero");
    auto* hero = object->GetComponent<HeroAI>();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->minAttackDistance, 5);
    EXPECT_TRUE(controller->herosAI.empty()) << "nothing enlists a hero";

    // The empty pass has to come first: the enemy is pushed into the shared list and stays there
    // until the clear after the loop.
    for (bool withEnemy : {false, true}) {
        SCOPED_TRACE(withEnemy ? "an enemy on the field" : "an empty field");
        if (withEnemy) controller->enemiesAI.push_back(MakeEnemy({5, 0, 5}));
        EXPECT_EQ(hero->hasAnyEnemyInMap(), withEnemy);
        // Addresses are compared, so a copy with equal contents would fail.
        EXPECT_EQ(&hero->enemies(), &controller->enemiesAI);
        EXPECT_FALSE(hero->FindNewTarget());
        hero->CalculateState(true);
        EXPECT_FALSE(hero->currentTarget);
        EXPECT_FALSE(hero->targetEnemy);
        EXPECT_EQ(hero->state, BasicAI::IDLE);
    }
    controller->enemiesAI.clear();
}

}  // namespace
}  // namespace ww::test
