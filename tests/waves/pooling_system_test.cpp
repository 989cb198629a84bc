// The battle's object pool: the stocks it makes when it starts, requests that
// hand out idle objects and grow by one when none is idle, and effects placed
// where they are asked for.
#include "waves/pooling_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "platform/render/self_ending_effect.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

using List = std::vector<Ref<GameObject>> PoolingSystem::*;
using Template = Prefab PoolingSystem::*;

// Every kind the pool holds, in the order it fills them.
struct Kind {
    // Also the name given to every copy, so a copy can be traced to its template. MakePool reads
    // it too: a name containing "effect" or "explosion" gets an effect template.
    const char* name;
    // This and the list are pointers to members, so one table serves whichever pool a test
    // creates; they are applied with pool->*.
    Template prefab;
    List list;
    int stock;  // made at start with the initial counts
};
// The ballista arrow has a stock of 0 because it is made on request only. The other ten rows add
// up to 73 copies made at the start.
const Kind kKinds[] = {
    {"arrow", &PoolingSystem::objectToPool_Arrow, &PoolingSystem::pooledArrows, 20},
    {"enemy 1", &PoolingSystem::objectToPool_Enemies_1, &PoolingSystem::pooled_Enemies_1, 10},
    {"enemy 2", &PoolingSystem::objectToPool_Enemies_2, &PoolingSystem::pooled_Enemies_2, 10},
    {"rock", &PoolingSystem::objectToPool_AirstrikeRock, &PoolingSystem::pooled_Airstrike, 6},
    {"cannon ball", &PoolingSystem::objectToPool_CannonBall, &PoolingSystem::pooled_CannonBall, 6},
    {"crate", &PoolingSystem::objectToPool_Crates, &PoolingSystem::pooled_Crates, 6},
    {"bomb", &PoolingSystem::objectToPool_Bombs, &PoolingSystem::pooled_Bombs, 6},
    {"small explosion", &PoolingSystem::objectToPool_ParticlesSmallExplosion,
     &PoolingSystem::pooled_ParticlesSmallExplosion, 3},
    {"death effect", &PoolingSystem::objectToPool_ParticlesDeath,
     &PoolingSystem::pooled_ParticlesDeath, 3},
    {"ground explosion", &PoolingSystem::objectToPool_ParticlesGroundExplosion,
     &PoolingSystem::pooled_ParticlesGroundExplosion, 3},
    {"ballista arrow", &PoolingSystem::objectToPool_BallistaArrow,
     &PoolingSystem::pooled_BallistaArrow, 0},
};

// What a template puts where: the pool must leave plain copies there.
const Vec3 kTemplateSpot{1, 2, 3};
// The timing tests step by fractions of this length, so they follow along if it changes.
constexpr float kEffectSeconds = 0.5f;

// A bare engine with a pool built by hand. The templates write each copy they make into a log, so
// tests can count and order the copies as well as look at the lists.
class PoolTest : public EngineTest {
protected:
    // Null until MakePool has run, so each test calls that or StartPool first.
    PoolingSystem* pool = nullptr;
    // Grows for copies made on a request too, not just during the filling, so a test about the
    // stocks has to read it before it asks for objects.
    std::vector<std::string> made;  // kind names, in the order copies were made

    // A copy named for its kind, placed by the template; effects carry a
    // burst that ends itself.
    Prefab Plain(const std::string& name) {
        // The name is captured by value because the argument is a temporary string that is gone
        // when the template runs. The fixture is captured by pointer, so the template must not be
        // called after the test has ended.
        return [this, name] {
            made.push_back(name);
            GameObject* o = GameObject::Create(name);
            o->transform().localPosition = kTemplateSpot;
            return o;
        };
    }
    Prefab Effect(const std::string& name) {
        return [this, name] {
            made.push_back(name);
            GameObject* o = GameObject::Create(name);
            // The burst's length is set while the copy is being made, before the component that
            // ends the effect is added.
            o->AddComponent<ParticleSystem>()->duration = kEffectSeconds;
            o->AddComponent<SelfEndingEffect>();
            return o;
        };
    }

    // The pool on its object with a template for every kind, before it starts.
    void MakePool(const std::function<void(PoolingSystem&)>& configure = {}) {
        // The scope stays open to the end of the function, so every template and every change by
        // the test is in place before it closes.
        BuildScope scope;
        pool = GameObject::Create("Pool")->AddComponent<PoolingSystem>();
        for (const Kind& k : kKinds) {
            bool effect = std::string(k.name).find("effect") != std::string::npos ||
                          std::string(k.name).find("explosion") != std::string::npos;
            pool->*k.prefab = effect ? Effect(k.name) : Plain(k.name);
        }
        // Runs after the templates are assigned, so a test can still replace or clear one of them.
        // The default argument is an empty function, which tests as false and is skipped.
        if (configure) configure(*pool);
    }

    // Made and started (the stocks are filled when the pool starts).
    void StartPool(const std::function<void(PoolingSystem&)>& configure = {}) {
        MakePool(configure);
        // A single step is enough to start the pool and fill every stock.
        Step();
    }

    static int CountOf(const std::vector<std::string>& names, const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const std::string& s : names) n += s == name;
        return n;
    }
};

TEST_F(PoolTest, PublishesItselfWhenCreatedAndLeavesWhenDestroyed) {
    // No step is taken here, so the pool has been created but not started: it is already published
    // while its lists are still empty.
    MakePool();
    EXPECT_EQ(PoolingSystem::instance, pool);
    EXPECT_TRUE(pool->pooledArrows.empty()) << "nothing is made before the pool starts";
    ww::Destroy(pool->gameObject());
    // The step lets the destruction take effect before the instance is checked.
    Step();
    EXPECT_EQ(PoolingSystem::instance, nullptr);
}

TEST_F(PoolTest, StartFillsEveryKindWithItsCountOfIdleCopiesWithoutParents) {
    StartPool();
    for (const Kind& k : kKinds) {
        const auto& list = pool->*k.list;
        ASSERT_EQ(int(list.size()), k.stock) << k.name;
        for (const Ref<GameObject>& entry : list) {
            ASSERT_TRUE(entry) << k.name;
            EXPECT_EQ(entry->name(), k.name);
            EXPECT_FALSE(entry->activeSelf()) << k.name << " copies wait inactive";
            EXPECT_EQ(entry->transform().parent(), nullptr) << k.name;
        }
        // The log is compared as well as the list, so a copy that was made but not kept in the
        // list would also be noticed.
        EXPECT_EQ(CountOf(made, k.name), k.stock) << k.name;
    }
}

TEST_F(PoolTest, KindsAreFilledInTheirOrderAndTheEffectsLast) {
    StartPool();
    std::vector<std::string> order;
    // Runs of the same name shrink to one entry, so twenty arrows become a single "arrow". A kind
    // filled in two separate goes would show up twice and fail the comparison.
    for (const std::string& name : made)
        if (order.empty() || order.back() != name) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"arrow", "enemy 1", "enemy 2", "rock", "cannon ball",
                                               "crate", "bomb", "small explosion", "death effect",
                                               "ground explosion"}));
}

// Counts are read when the pool starts, so they are changed in the callback that runs before it. A
// count of 0 and a count of -4 both leave the list empty, and effects take their number from a
// constant of the pool.
TEST_F(PoolTest, TheSceneCountsDecideTheStocksAndNoneOrLessMakesNone) {
    StartPool([](PoolingSystem& p) {
        p.amountToPool_Arrow = 2;
        p.amountToPool_Enemies_1 = 0;
        p.amountToPool_Enemies_2 = -4;
        p.amountToPool_Bombs = 9;
        p.amountToPool_BallistaArrow = 5;  // never used for filling
    });
    EXPECT_EQ(pool->pooledArrows.size(), 2u);
    EXPECT_TRUE(pool->pooled_Enemies_1.empty());
    EXPECT_TRUE(pool->pooled_Enemies_2.empty());
    EXPECT_EQ(pool->pooled_Bombs.size(), 9u);
    EXPECT_TRUE(pool->pooled_BallistaArrow.empty());
    EXPECT_EQ(pool->pooled_ParticlesDeath.size(), std::size_t(PoolingSystem::kEffectsToPool));
}

TEST_F(PoolTest, TheTwentyFirstArrowInFlightIsANewOneAndTheListKeepsIt) {
    StartPool();
    std::vector<GameObject*> flying;
    for (int i = 0; i < 20; ++i) {
        GameObject* arrow = pool->InstantiateArrow();
        ASSERT_NE(arrow, nullptr);
        // Comparing with index i shows that the first idle entry is taken: entries 0 to i-1 are
        // active by now, so the search ends at i.
        EXPECT_EQ(arrow, pool->pooledArrows[i].get()) << "the stock is handed out front first";
        EXPECT_TRUE(arrow->activeSelf());
        flying.push_back(arrow);
    }
    // Taken after the stock is used up, so the difference after the next request is exactly what
    // that request created.
    const std::size_t objectsBefore = engine->objectCount();
    GameObject* extra = pool->InstantiateArrow();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(engine->objectCount(), objectsBefore + 1) << "grows by exactly one";
    ASSERT_EQ(pool->pooledArrows.size(), 21u);
    EXPECT_EQ(pool->pooledArrows.back().get(), extra);
    EXPECT_TRUE(extra->activeSelf());
    // An arrow request takes no position, so a new copy keeps the spot its template gave it.
    EXPECT_EQ(extra->transform().position(), kTemplateSpot) << "left where its template puts it";
    EXPECT_EQ(extra->transform().parent(), nullptr);

    // All back: the next twenty-one requests make nothing new.
    for (GameObject* a : flying) a->SetActive(false);
    extra->SetActive(false);
    // All 21 arrows are idle again, so 21 requests just use up the list. One more would make it
    // grow.
    for (int i = 0; i < 21; ++i) pool->InstantiateArrow();
    EXPECT_EQ(pool->pooledArrows.size(), 21u);
    EXPECT_EQ(engine->objectCount(), objectsBefore + 1);
}

TEST_F(PoolTest, AnObjectGivenBackIsHandedOutAgainAndLowIndicesFirst) {
    StartPool();
    std::vector<GameObject*> taken;
    for (int i = 0; i < 6; ++i) taken.push_back(pool->InstantiateCrate());
    // Crate 4 is given back before crate 2, yet crate 2 must be handed out first: the place in the
    // list decides, not the time of return.
    taken[4]->SetActive(false);
    taken[2]->SetActive(false);
    GameObject* again = pool->InstantiateCrate();
    EXPECT_EQ(again, taken[2]);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(pool->InstantiateCrate(), taken[4]);
    EXPECT_EQ(pool->pooled_Crates.size(), 6u);
    // Handing an object out does not move it: the caller places it.
    taken[1]->transform().SetPosition({7, 0, 7});
    taken[1]->SetActive(false);
    EXPECT_EQ(pool->InstantiateCrate()->transform().position(), (Vec3{7, 0, 7}));
}

// The name of the object received tells which template it came from, so a request that served the
// wrong list would be caught. Effects need a position, hence the wrapping of each request into a
// function without arguments.
TEST_F(PoolTest, EachRequestServesItsOwnKind) {
    StartPool();
    struct Request {
        const char* name;
        std::function<GameObject*()> take;
    };
    const Request requests[] = {
        {"arrow", [&] { return pool->InstantiateArrow(); }},
        {"ballista arrow", [&] { return pool->InstantiateBalistaArrow(); }},
        {"enemy 1", [&] { return pool->InstantiateEnemy1(); }},
        {"enemy 2", [&] { return pool->InstantiateEnemy2(); }},
        {"rock", [&] { return pool->InstantiateAirstikeRock(); }},
        {"cannon ball", [&] { return pool->InstantiateCannonBall(); }},
        {"crate", [&] { return pool->InstantiateCrate(); }},
        {"bomb", [&] { return pool->InstantiateBombs(); }},
        {"small explosion",
         [&] {
             return pool->InstantiateSmallExplision({0, 0, 0});
         }},
        {"ground explosion",
         [&] {
             return pool->InstantiateGroundExplosion({0, 0, 0});
         }},
        {"death effect",
         [&] {
             return pool->InstantiateParticlesDeath({0, 0, 0});
         }},
    };
    for (const Request& r : requests) {
        GameObject* o = r.take();
        ASSERT_NE(o, nullptr) << r.name;
        EXPECT_EQ(o->name(), r.name);
        EXPECT_TRUE(o->activeInHierarchy()) << r.name;
    }
}

// The list grows from 0 to 1 and then to 2 because the first arrow is still active at the second
// request. Once the first is switched off, it is found again and the size stays at 2.
TEST_F(PoolTest, TheFirstBallistaArrowIsMadeAndThenReused) {
    StartPool();
    ASSERT_TRUE(pool->pooled_BallistaArrow.empty());
    GameObject* first = pool->InstantiateBalistaArrow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->pooled_BallistaArrow.size(), 1u);
    EXPECT_NE(pool->InstantiateBalistaArrow(), first) << "the first is still in flight";
    EXPECT_EQ(pool->pooled_BallistaArrow.size(), 2u);
    first->SetActive(false);
    EXPECT_EQ(pool->InstantiateBalistaArrow(), first);
    EXPECT_EQ(pool->pooled_BallistaArrow.size(), 2u);
}

TEST_F(PoolTest, AnEffectIsShownWhereItIsAskedForInTheFrameItIsTaken) {
    StartPool();
    const Vec3 at{4, 1, -2};
    // No step follows before the checks, so position, active state and the playing burst must all
    // be set within the request itself. Otherwise the effect could appear for a frame at its old
    // place.
    GameObject* puff = pool->InstantiateParticlesDeath(at);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff, pool->pooled_ParticlesDeath[0].get());
    EXPECT_TRUE(puff->activeSelf());
    EXPECT_EQ(puff->transform().position(), at);
    EXPECT_TRUE(puff->GetComponent<ParticleSystem>()->isPlaying());

    // Three in play: the fourth is made at its spot, without turn or parent.
    pool->InstantiateParticlesDeath({0, 0, 0});
    pool->InstantiateParticlesDeath({0, 0, 0});
    const Vec3 fourthAt{-3, 0, 9};
    GameObject* fourth = pool->InstantiateParticlesDeath(fourthAt);
    ASSERT_EQ(pool->pooled_ParticlesDeath.size(), 4u);
    EXPECT_EQ(pool->pooled_ParticlesDeath.back().get(), fourth);
    EXPECT_EQ(fourth->transform().position(), fourthAt);
    // The quaternion lists its real part first, so this is the identity rotation.
    EXPECT_EQ(fourth->transform().rotation(), (Quat{1, 0, 0, 0}));
    EXPECT_TRUE(fourth->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(PoolTest, EffectsEndThemselvesAndAreHandedOutAgain) {
    StartPool();
    GameObject* boom = pool->InstantiateSmallExplision({1, 0, 1});
    GameObject* dust = pool->InstantiateGroundExplosion({2, 0, 2});
    // 0.8 of 0.5 seconds is 0.4, still within the effect; the next 0.2 seconds bring it to 0.6,
    // past its end.
    StepSeconds(kEffectSeconds * 0.8f);
    EXPECT_TRUE(boom->activeSelf()) << "still playing";
    StepSeconds(kEffectSeconds * 0.4f);
    EXPECT_FALSE(boom->activeSelf());
    EXPECT_FALSE(dust->activeSelf());
    EXPECT_FALSE(boom->GetComponent<ParticleSystem>()->isPlaying());

    GameObject* again = pool->InstantiateSmallExplision({5, 0, 5});
    // The first entry is idle again and comes first in the search, so the same object returns and
    // the list stays at 3.
    EXPECT_EQ(again, boom);
    EXPECT_EQ(again->transform().position(), (Vec3{5, 0, 5}));
    EXPECT_TRUE(again->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(pool->pooled_ParticlesSmallExplosion.size(), 3u);
    // Its clock starts again with the new showing.
    StepSeconds(kEffectSeconds * 0.8f);
    // At 0.4 seconds into the second showing, a clock that had carried on from the first would be
    // past the end and would have switched the effect off.
    EXPECT_TRUE(again->activeSelf());
    StepSeconds(kEffectSeconds * 0.4f);
    EXPECT_FALSE(again->activeSelf());
}

TEST_F(PoolTest, TheStockWaitsUntouchedByItsOwnComponents) {
    // The pre-filled effects woke and were switched off at once: their
    // bursts are not playing and their clocks do not run while they wait.
    StartPool();
    for (const Ref<GameObject>& e : pool->pooled_ParticlesGroundExplosion)
        EXPECT_FALSE(e->GetComponent<ParticleSystem>()->isPlaying());
    // Three full lengths, 1.5 seconds, pass while the stock is inactive. A clock that counted this
    // time would be far past its end at the request below.
    StepSeconds(kEffectSeconds * 3);
    GameObject* dust = pool->InstantiateGroundExplosion({0, 0, 0});
    // The step gives the effect's own components a chance to run; without it, an early end could
    // not show.
    Step();
    EXPECT_TRUE(dust->activeSelf()) << "a clock from the filling would have ended it at once";
}

TEST_F(PoolTest, AKindWithoutATemplateIsReportedOnceAndGivesNothing) {
    // The capture is opened before the pool starts so that it also sees what is logged during the
    // filling.
    LogCapture log;
    StartPool([](PoolingSystem& p) { p.objectToPool_Bombs = nullptr; });
    EXPECT_TRUE(pool->pooled_Bombs.empty());
    EXPECT_EQ(pool->InstantiateBombs(), nullptr);
    EXPECT_EQ(pool->InstantiateBombs(), nullptr);
    // The filling and both requests run into the missing template, yet the error must appear once
    // in total. Requests give null, so a caller has to check the result.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no template for the bomb kind"));
}

}  // namespace
}  // namespace ww::test
