// The troop data: the shipped file loads against the shipped templates and
// its texts exist in both languages, every troop prefab builds its class with
// a level table whose parts are the template's, Level 1's economy leaves
// choices to make, and damaged files are refused with the file, the section
// and the problem.
#include "defenders/troop_catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "building/make_object_grey.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "common/troop_parts.h"
#include "defenders/archer.h"
#include "defenders/siege_troops.h"
#include "defenders/stone_projectile.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "profile/language_reader.h"
#include "profile/language_resources.h"
#include "scenes/level_data.h"
#include "scenes/troop_pieces.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"
#include "waves/spawner.h"

namespace ww::test {
namespace {

// ---------------------------------------------------------------- the shipped file

jsondata::Result<TroopCatalog> Shipped() {
    // The shelf lives only for this call, so this helper suits tests that read catalog data alone.
    // Tests that build prefabs keep a shelf of their own, because they go on to take templates
    // from it.
    TemplateShelf shelf;
    return LoadTroopCatalog(shelf);
}

// The expected lists are written out, so adding, renaming or removing a shipped troop means
// changing them here too. Neither comparison depends on the order of entries in the file: the map
// orders the ids itself, and the ground ids are sorted first.
TEST(ShippedTroops, TheFileLoadsWithEveryClassAndGroundTroop) {
    auto catalog = Shipped();
    // An ASSERT rather than an EXPECT, because the next lines dereference the value, which a
    // failed load does not give. The message prints the loader's own reason.
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    std::map<std::string, TroopClass> classes;
    for (const StationaryTroopData& t : catalog.value->stationary) classes[t.id] = t.troopClass;
    EXPECT_EQ(classes, (std::map<std::string, TroopClass>{{"archer", TroopClass::Archer},
                                                          {"ballista", TroopClass::Ballista},
                                                          {"cannon", TroopClass::Cannon},
                                                          {"catapult", TroopClass::Catapult},
                                                          {"bomber", TroopClass::Bomber}}));
    std::vector<std::string> ground;
    for (const GroundTroopData& g : catalog.value->ground) ground.push_back(g.id);
    // Sorting removes the file's order but keeps repeats, so an id listed twice would still make
    // the comparison fail.
    std::ranges::sort(ground);
    EXPECT_EQ(ground, (std::vector<std::string>{"hero", "scarecrow", "spikes", "stone"}));
}

// Normal troops are bought with the battle's coins; special ones may cost
// diamonds. Ground troops that rise in price can be bought a few times each.
TEST(ShippedTroops, NormalTroopsCostCoinsAndEveryTableRisesInPower) {
    auto catalog = Shipped();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    for (const StationaryTroopData& t : catalog.value->stationary) {
        // Stops before levels[0] is read from an empty table.
        ASSERT_FALSE(t.levels.empty()) << t.id;
        if (!t.special) {
            // Level 0 can stand for the whole table here, because the loader refuses a troop whose
            // levels are paid in different currencies (the "mixed currencies" case below).
            EXPECT_EQ(t.levels[0].price.currency, GameCurrency::COINS) << t.id;
        }
        // Starts at 1 so that each level has one before it; a troop with a single level passes
        // without a comparison.
        for (std::size_t i = 1; i < t.levels.size(); ++i) {
            // newTimerSpeed is a rate, so a larger value means more damage in the same time. The
            // troop's baseReoladTime is shared by its levels and can be left out of the
            // comparison. With the archer of kTiny below, level 0 gives 3 * 1 = 3 and level 1
            // gives 4 * 1.5 = 6, a rise.
            const TroopLevelData &before = t.levels[i - 1], &now = t.levels[i];
            // An upgrade is never a step down in damage per second or in range.
            EXPECT_GT(now.dammage * now.newTimerSpeed, before.dammage * before.newTimerSpeed)
                << t.id << " level " << i;
            // Range may stay equal from one level to the next, while the damage rate above must
            // strictly grow.
            EXPECT_GE(now.maxDistance, before.maxDistance) << t.id << " level " << i;
            // The loader accepts a price of 0, so a free upgrade is ruled out only for the shipped
            // data, and only from level 1 on.
            EXPECT_GT(now.price.cost, 0) << t.id << " level " << i;
        }
    }
    for (const GroundTroopData& g : catalog.value->ground) {
        // Checked without looking at hasLimit, so a ground troop that has no limit must also carry
        // a counter that reaches the minimum.
        EXPECT_GE(g.card.limitCounter, TroopCatalog::kLeastLimit) << g.id;
        EXPECT_GT(g.card.price.cost, 0) << g.id;
    }
}

TEST(ShippedTroops, EveryTextKeyIsInBothLanguages) {
    auto catalog = Shipped();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    LanguageResources::SetDirectory({});
    // The first string picks the resource to load, the second the language that LanguageReader
    // takes from it. The list gets its element type from the first pair, so further languages can
    // be added as plain brace pairs like the second.
    for (auto [language, name] : {std::pair{"Lang/ENG", "English"}, {"Lang/PT", "Portuguese"}}) {
        auto text = LanguageResources::Load(language);
        ASSERT_TRUE(text) << language;
        const std::vector<std::string> keys = LanguageReader(*text, name).Keys();
        // A text that yields no keys stops here with one failure instead of one for each key of
        // each troop.
        ASSERT_FALSE(keys.empty()) << language;
        // The lookup is a binary search, so it relies on Keys() returning the keys in ascending
        // order. With unsorted keys, one that is present could be reported missing.
        auto expectKey = [&](const std::string& key, const std::string& owner) {
            EXPECT_TRUE(std::ranges::binary_search(keys, key))
                << language << " has no text " << key << " for " << owner;
        };
        for (const StationaryTroopData& t : catalog.value->stationary) {
            expectKey(t.card.nameRef, t.id);
            expectKey(t.card.descriptionRef, t.id);
        }
        for (const GroundTroopData& g : catalog.value->ground) {
            expectKey(g.card.nameRef, g.id);
            expectKey(g.card.descriptionRef, g.id);
        }
    }
}

// What Level 1 pays when every enemy is killed: the starting coins, the
// tuning value per kill and the spawner's bonus after every wave.
int Level1FullIncome(const LevelRecordData& record) {
    // Adds up the income wave by wave, with waves counted from 0. Say a level starts with 200
    // coins and has waves of 5 and 8 enemies, at 10 coins a kill and 50 a wave: 200 + (50 + 50) +
    // (80 + 50) = 430. CoinsPerEnemy is a shared tuning value, so the caller must have set the
    // values before this runs.
    int coins = record.startingCoins;
    for (int wave = 0; wave < record.totalWaves; ++wave)
        coins += Spawner::GetWaveTotalEnemies(wave, record.levelNumber) *
                     RemoteConfigDownloader::CoinsPerEnemy +
                 Spawner::kEndOfWaveCoins;
    return coins;
}

// The price of placing a troop and taking it through its whole table, level 0 included: the archer
// of kTiny would come to 100 + 150 = 250. Amounts are added without looking at the currency, which
// works because the levels of a troop share one.
int FullCost(const StationaryTroopData& t) {
    int cost = 0;
    for (const TroopLevelData& level : t.levels) cost += level.price.cost;
    return cost;
}

// Level 1 opens with a choice of first troops, and all its coins (plus the
// best fast-wave bonus of every wave) cannot take every normal build location
// to its last level even with the cheapest troop: the player has to choose
// where the coins go.
TEST(ShippedTroops, Level1CannotBuyEverythingButOpensWithAChoice) {
    // Fixes the tuning values before any of them is read, so that the sums below do not depend on
    // values set elsewhere. They are shared by the whole process, which is why the test clears
    // them at its end.
    RemoteConfigDownloader::UseBuiltInValues();
    auto record = LoadLevelRecord(LevelRecordPath(1));
    ASSERT_TRUE(record.ok()) << record.error;
    auto map = LoadLevelMap(LevelMapPath(1));
    ASSERT_TRUE(map.ok()) << map.error;
    auto catalog = Shipped();
    ASSERT_TRUE(catalog.ok()) << catalog.error;

    // Takes the best case for the player: every enemy killed and the highest fast-wave bonus in
    // every wave. If even this cannot pay for everything, no real battle can.
    const int income = Level1FullIncome(*record.value) +
                       record.value->totalWaves * RemoteConfigDownloader::fastWaveMaxCoins;
    // Special locations are left out here just as special troops are skipped in the loop below, so
    // that places and prices describe the same group.
    const auto normalLocations = std::ranges::count_if(
        map.value->buildLocations, [](const BuildLocationData& b) { return !b.special; });
    // Starting from the largest int lets the first normal troop set the minimum.
    int cheapestFull = INT32_MAX, affordableOpenings = 0;
    for (const StationaryTroopData& t : catalog.value->stationary) {
        if (t.special) continue;
        cheapestFull = std::min(cheapestFull, FullCost(t));
        // A price equal to the starting coins counts as affordable: with 100 coins, a troop of 100
        // is a possible opening and one of 101 is not.
        if (t.levels[0].price.cost <= record.value->startingCoins) ++affordableOpenings;
    }
    // Using the cheapest troop everywhere gives the lowest possible bill, so if that is too high
    // every other mix is as well. For example, 8 locations at 900 each need 7200, which an income
    // of 6000 cannot cover.
    EXPECT_GT(cheapestFull * int(normalLocations), income);
    EXPECT_GE(affordableOpenings, 2);
    RemoteConfigDownloader::ClearValues();
}

// ---------------------------------------------------------------- the prefabs

// The cards of a scene go when the scene is torn down; each test's engine
// starts without any.
class TroopPrefabs : public EngineTest {
protected:
    // Searches depth first: each child is compared, then everything below it, before the next
    // child. The root itself is not compared, and when several objects share a name the first one
    // met in this order is returned. The result is null when the name is nowhere below the root.
    static GameObject* Named(const Transform& root, const std::string& name) {
        for (Transform* child : root.children()) {
            if (child->gameObject()->name() == name) return child->gameObject();
            if (GameObject* below = Named(*child, name)) return below;
        }
        return nullptr;
    }
};

// Maps each catalog class to the component that must be on the built object. There is no default
// case, so that a compiler can warn when a class is added to the enum and not here; the final
// return covers values outside the enum.
bool HasClass(GameObject& o, TroopClass c) {
    switch (c) {
        case TroopClass::Archer:
            return o.GetComponent<Archer>() != nullptr;
        case TroopClass::Ballista:
            return o.GetComponent<Ballista>() != nullptr;
        case TroopClass::Cannon:
            return o.GetComponent<Cannon>() != nullptr;
        case TroopClass::Catapult:
            return o.GetComponent<Catapult>() != nullptr;
        case TroopClass::Bomber:
            return o.GetComponent<BomberMan>() != nullptr;
    }
    return false;
}

// Builds each shipped stationary troop and compares the result with its two sources: the numbers
// must equal the catalog's, and the part references must lead to objects inside the new instance.
TEST_F(TroopPrefabs, EveryTroopBuildsItsClassWithItsDataAndItsTemplatesParts) {
    // One shelf serves both steps: the catalog is checked against it while loading, and the
    // prefabs below are made from the templates it hands out.
    TemplateShelf shelf;
    auto catalog = LoadTroopCatalog(shelf);
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    for (const StationaryTroopData& data : catalog.value->stationary) {
        auto source = shelf.Get(data.templateName);
        ASSERT_TRUE(source.ok()) << source.error;
        GameObject* o = Instantiate(MakeTroopPrefab(data, *source.value), {0, 8, 0});
        ASSERT_NE(o, nullptr) << data.id;
        EXPECT_TRUE(HasClass(*o, data.troopClass)) << data.id;
        // From here on the checks go through the common StationaryTroop, so one body covers all
        // the classes; the concrete class was checked just above.
        StationaryTroop* troop = TroopOf(*o);
        ASSERT_NE(troop, nullptr) << data.id;
        // Compared exactly, not within a tolerance, because the value should be carried over from
        // the data without any arithmetic.
        EXPECT_EQ(troop->baseReoladTime, data.baseReoladTime) << data.id;
        EXPECT_EQ(troop->projectileGravityMultiplier, data.projectileGravityMultiplier) << data.id;
        // References are asserted before they are followed, here and below, so that a missing part
        // gives a failure with the troop's id and not a crash.
        ASSERT_TRUE(troop->pivot) << data.id;
        EXPECT_EQ(troop->pivot->name(), troop_parts::kPivot);
        ASSERT_TRUE(troop->shotSpawnPos) << data.id;
        EXPECT_EQ(troop->shotSpawnPos->name(), troop_parts::kShotSpawn);
        // The shot spawn turns with the pivot.
        EXPECT_TRUE(troop->shotSpawnPos->transform().IsChildOf(&troop->pivot->transform()))
            << data.id;
        ASSERT_TRUE(troop->timerSprite) << data.id;
        EXPECT_EQ(troop->timerSprite->gameObject()->name(), troop_parts::kReloadBar);
        EXPECT_NE(o->GetComponent<MakeObjectGrey>(), nullptr) << data.id;
        // Its own collider lets taps through to the build location and shots out.
        auto* col = o->GetComponent<Collider>();
        ASSERT_NE(col, nullptr) << data.id;
        // Two separate conditions are needed: a trigger does not block the bodies that touch it,
        // and the ignore-raycast layer keeps the ray of a tap from stopping at the troop.
        EXPECT_TRUE(col->isTrigger) << data.id;
        EXPECT_EQ(o->layer(), layers::kIgnoreRaycast) << data.id;

        // The loop indexes both tables with the same i, so their sizes must match before it
        // starts. The part lists inside each level are guarded in the same way.
        ASSERT_EQ(troop->troopLevels.size(), data.levels.size()) << data.id;
        for (std::size_t i = 0; i < data.levels.size(); ++i) {
            const TroopLevel& level = troop->troopLevels[i];
            const TroopLevelData& d = data.levels[i];
            EXPECT_EQ(level.price, d.price) << data.id << " " << i;
            EXPECT_EQ(level.dammage, d.dammage) << data.id << " " << i;
            EXPECT_EQ(level.damageRadious, d.damageRadious) << data.id << " " << i;
            EXPECT_EQ(level.newTimerSpeed, d.newTimerSpeed) << data.id << " " << i;
            EXPECT_EQ(level.maxDistance, d.maxDistance) << data.id << " " << i;
            EXPECT_EQ(level.showArrowTail, d.showArrowTail) << data.id << " " << i;
            ASSERT_EQ(level.toActive.size(), d.toActive.size());
            for (std::size_t p = 0; p < d.toActive.size(); ++p) {
                ASSERT_TRUE(level.toActive[p]) << data.id << " " << d.toActive[p];
                // The data holds part names, the built troop holds references. Comparing the
                // object itself and not its name catches a reference that leads to a like-named
                // part of some other instance.
                EXPECT_EQ(level.toActive[p].get(), Named(o->transform(), d.toActive[p]));
            }
            ASSERT_EQ(level.toDesactive.size(), d.toDesactive.size());
            for (std::size_t p = 0; p < d.toDesactive.size(); ++p) {
                ASSERT_TRUE(level.toDesactive[p]) << data.id << " " << d.toDesactive[p];
                EXPECT_EQ(level.toDesactive[p].get(), Named(o->transform(), d.toDesactive[p]));
            }
        }
    }
}

// Covers what only single classes have: the ballista's animator, and the catapult's animator,
// bucket, throw speed and stone prefab.
TEST_F(TroopPrefabs, TheSiegeTroopsGetTheirAnimatorsBucketAndStone) {
    TemplateShelf shelf;
    auto catalog = LoadTroopCatalog(shelf);
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    const StationaryTroopData* ballistaData = catalog.value->FindStationary("ballista");
    const StationaryTroopData* catapultData = catalog.value->FindStationary("catapult");
    // FindStationary gives null for an id it does not know. The pointers lead into the catalog's
    // own list, so the catalog has to stay alive and unchanged while they are used.
    ASSERT_TRUE(ballistaData && catapultData);

    GameObject* b =
        Instantiate(MakeTroopPrefab(*ballistaData, *shelf.Get(ballistaData->templateName).value));
    auto* ballista = b->GetComponent<Ballista>();
    ASSERT_NE(ballista, nullptr);
    ASSERT_TRUE(ballista->ballistaAnimator);
    // The ballista plays this state by name. The loader refuses a template whose animator lacks
    // it, as the "mute crossbow" case further down shows.
    EXPECT_TRUE(ballista->ballistaAnimator->controller->FindState(troop_parts::kShotState));

    // Counts calls of the prefab below, which holds this variable by reference; it must therefore
    // outlive every use of that prefab.
    int stonesMade = 0;
    Prefab stone = [&stonesMade] {
        ++stonesMade;
        return GameObject::Create("Test stone");
    };
    GameObject* c = Instantiate(
        MakeTroopPrefab(*catapultData, *shelf.Get(catapultData->templateName).value, stone));
    auto* catapult = c->GetComponent<Catapult>();
    ASSERT_NE(catapult, nullptr);
    ASSERT_TRUE(catapult->anim);
    EXPECT_TRUE(catapult->anim->controller->HasTrigger(troop_parts::kThrowTrigger));
    ASSERT_TRUE(catapult->stoneLocation);
    EXPECT_EQ(catapult->stoneLocation->name(), troop_parts::kBucket);
    EXPECT_EQ(catapult->velocidadeHorizontal, catapultData->velocidadeHorizontal);
    ASSERT_TRUE(catapult->stone);
    GameObject* made = catapult->stone();
    // Exactly one shows two things: the catapult kept the prefab it was given, and neither making
    // nor instantiating the catapult had already produced a stone.
    EXPECT_EQ(stonesMade, 1);
    // The test called the prefab by hand, so removing the stone is its own task.
    Destroy(made);
    Step();
}

TEST_F(TroopPrefabs, AFreshTroopShowsNoneOfItsLevelParts) {
    const BattleTroopCards& cards = LoadTroopCards();
    ASSERT_FALSE(cards.normal.empty());
    for (const CharacterInfo& card : cards.normal) {
        GameObject* o = Instantiate(card.baseCharacter);
        Step();  // the troop starts
        StationaryTroop* troop = TroopOf(*o);
        ASSERT_NE(troop, nullptr) << card.nameRef;
        // -1 means that no level has been bought yet. It lies just below the first index of
        // troopLevels, so it must not be used to index the table.
        EXPECT_EQ(troop->level, -1) << card.nameRef;
        // Goes through the parts of every level, not just the first. Parts that a later level
        // shows must start hidden, and parts that it hides must start visible: with kTiny's
        // archer, a fresh troop would show "Flag" and not "Roof".
        for (const TroopLevel& level : troop->troopLevels) {
            for (const Ref<GameObject>& part : level.toActive)
                EXPECT_FALSE(part->activeSelf()) << card.nameRef << " " << part->name();
            for (const Ref<GameObject>& part : level.toDesactive)
                EXPECT_TRUE(part->activeSelf()) << card.nameRef << " " << part->name();
        }
    }
}

// Other code keeps plain pointers to the cards, so repeated loads within a scene must return the
// same objects in the same place in memory.
TEST_F(TroopPrefabs, TheCardsOfAScenePointToTheSameTroopsUntilTheSceneGoes) {
    // Must be in place before the cards are loaded. LoadTroopCards returns a bare reference and no
    // error, so the log is where a problem would show.
    LogCapture log;
    const BattleTroopCards& cards = LoadTroopCards();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(&LoadTroopCards(), &cards);
    // The address of the first element is compared as well as that of the whole, since a list
    // refilled inside the same object would leave earlier card pointers dangling.
    const CharacterInfo* first = cards.normal.data();
    EXPECT_EQ(LoadTroopCards().normal.data(), first);
    // The menu lists hold pointers to the cards and not copies, as the address comparisons below
    // check; they are valid only as long as the cards themselves.
    const TroopCards menus = TroopCardsOf(cards);
    ASSERT_EQ(menus.normal.size(), cards.normal.size());
    EXPECT_EQ(menus.normal.front(), first);
    ASSERT_EQ(menus.ground.size(), cards.ground.size());
    EXPECT_EQ(menus.ground.back(), &cards.ground.back());
    // The totals match the five stationary and four ground ids expected of the shipped file at the
    // top, so a card lost on the way from catalog to scene is noticed.
    EXPECT_EQ(cards.normal.size() + cards.special.size(), 5u);
    EXPECT_EQ(cards.ground.size(), 4u);
    for (const CharacterInfo& card : cards.special) {
        GameObject* o = Instantiate(card.baseCharacter);
        ASSERT_NE(TroopOf(*o), nullptr) << card.nameRef;
        EXPECT_TRUE(card.needBase) << card.nameRef << ": special locations stand on the wall";
    }
    for (const CharacterInfo& card : cards.ground) {
        ASSERT_TRUE(card.baseCharacter) << card.nameRef;
        GameObject* o = Instantiate(card.baseCharacter);
        ASSERT_NE(o, nullptr) << card.nameRef;
        // Ground troops carry no StationaryTroop, and TroopOf answers null for them; code that
        // handles both kinds has to expect that.
        EXPECT_EQ(TroopOf(*o), nullptr) << card.nameRef;
        EXPECT_FALSE(card.needBase) << card.nameRef;
    }
    // The catapult's stones explode where they land, as every stone does.
    for (const CharacterInfo& card : cards.normal) {
        GameObject* o = Instantiate(card.baseCharacter);
        // Troops without a Catapult component are passed over, since only catapults have a stone
        // prefab to try.
        if (auto* catapult = o->GetComponent<Catapult>()) {
            ASSERT_TRUE(catapult->stone);
            GameObject* stone = catapult->stone();
            EXPECT_EQ(stone->tag(), tags::kStone);
            EXPECT_NE(stone->GetComponent<StoneProjectile>(), nullptr);
            EXPECT_NE(stone->GetComponent<Rigidbody>(), nullptr);
        }
    }
}

// ---------------------------------------------------------------- damaged files

// Templates of the test's own: facts as the shelf would give them.
std::shared_ptr<const AnimatorController> Controller(std::vector<std::string> states,
                                                     std::vector<std::string> events,
                                                     std::vector<std::string> triggers = {}) {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip clip;
    // The name matters in two places: the states below refer to the clip by it, and one of the
    // expected error texts quotes it.
    clip.name = "clip";
    // Spaces the events 0.1 apart, the first at 0 and the second at 0.1, so that they keep the
    // order in which they were listed.
    for (std::size_t i = 0; i < events.size(); ++i)
        clip.events.push_back({float(i) * 0.1f, events[i], ""});
    c->clips.push_back(clip);
    for (const std::string& s : states) c->states.push_back({s, "clip", 1, ""});
    // Uses the first state, so a controller with triggers must be given at least one state;
    // front() of an empty list is undefined.
    for (const std::string& t : triggers) c->triggers.push_back({t, "", states.front()});
    if (!states.empty()) c->defaultState = states.front();
    return c;
}

jsondata::Result<TroopTemplateFacts> FakeTemplate(const std::string& name) {
    using P = std::vector<std::string>;
    // The usual parts of a tower troop, plus two that levels may show or hide. The working sling
    // lists its own parts because it needs a bucket.
    const P troop = {troop_parts::kPivot, troop_parts::kShotSpawn, "Flag", "Roof"};
    // Built once, on the first call. Each entry gives kind, tag, parts and animator. The faulty
    // ones differ from a working one in a single point, so that a test hits just one rule: "mute
    // crossbow" lacks the "Shot" state, "bucketless sling" the bucket, "ball" the "Stone" tag, and
    // "loud bow" has a clip event that an archer does not take.
    static const std::map<std::string, TroopTemplateFacts> known = {
        {"bow", {"troop", "Untagged", troop, nullptr}},
        {"loud bow", {"troop", "Untagged", troop, Controller({"Idle"}, {"Shot"})}},
        {"crossbow", {"troop", "Untagged", troop, Controller({"Idle", "Shot"}, {"Shot"})}},
        {"mute crossbow", {"troop", "Untagged", troop, Controller({"Idle"}, {"Shot"})}},
        {"sling",
         {"troop",
          "Untagged",
          {"Pivot", "Shot spawn", "Bucket"},
          Controller({"Idle", "Throw"}, {"LoadRock", "ThrowRock"}, {"Throw"})}},
        {"bucketless sling",
         {"troop", "Untagged", troop,
          Controller({"Idle", "Throw"}, {"LoadRock", "ThrowRock"}, {"Throw"})}},
        {"rock", {"projectile", "Stone", {}, nullptr}},
        {"ball", {"projectile", "Untagged", {}, nullptr}},
        {"straw", {"scarecrow", "Untagged", {}, nullptr}},
    };
    jsondata::Result<TroopTemplateFacts> r;
    auto it = known.find(name);
    // A result carries either an error or a value. The parser passes this text on after the
    // section, and the "unknown template" case expects its wording.
    if (it == known.end())
        r.error = "unknown template \"" + name + "\"";
    else
        r.value = it->second;
    return r;
}

// A valid file that the tests damage one spot at a time. Replaced needs each fragment to occur
// exactly once, so values that look arbitrary, such as the gravity multipliers 2, 3 and 1, also
// serve to tell the entries apart. Check the cases below before changing or repeating a value.
// Fields left out on purpose show the defaults.
const char* kTiny = R"({
  "version": 1,
  "stationary": [
    {"id": "a", "class": "archer", "template": "bow",
     "card": {"nameRef": "an", "descriptionRef": "ad", "sprite": "as", "iconSprite": "ai"},
     "baseReoladTime": 1.5, "projectileGravityMultiplier": 2,
     "levels": [
       {"price": {"currency": "COINS", "amount": 100}, "newTimerSpeed": 1, "dammage": 3, "maxDistance": 20},
       {"price": {"currency": "COINS", "amount": 150}, "newTimerSpeed": 1.5, "dammage": 4, "maxDistance": 22,
        "showArrowTail": true, "toActive": ["Roof"], "toDesactive": ["Flag"]}
     ]},
    {"id": "b", "class": "ballista", "template": "crossbow", "special": true,
     "card": {"nameRef": "bn", "descriptionRef": "bd", "sprite": "bs", "iconSprite": "bi"},
     "baseReoladTime": 2, "projectileGravityMultiplier": 3,
     "levels": [{"price": {"currency": "DIAMONTS", "amount": 25}, "newTimerSpeed": 1, "dammage": 12, "maxDistance": 30}]},
    {"id": "c", "class": "catapult", "template": "sling",
     "card": {"nameRef": "cn", "descriptionRef": "cd", "needBase": false, "sprite": "cs", "iconSprite": "ci"},
     "baseReoladTime": 5, "projectileGravityMultiplier": 1, "velocidadeHorizontal": 9, "stone": "rock",
     "levels": [{"price": {"currency": "COINS", "amount": 240}, "newTimerSpeed": 1, "dammage": 14, "damageRadious": 5, "maxDistance": 31}]}
  ],
  "ground": [
    {"id": "g", "template": "straw",
     "card": {"nameRef": "gn", "descriptionRef": "gd", "sprite": "gs", "iconSprite": "gi",
              "price": {"currency": "COINS", "amount": 90}, "increasePrice": true, "incresePriceAmount": 1.5,
              "hasLimit": true, "limitCounter": 3, "yRotation": 45, "minDistanceFromEnemy": 2}}
  ]
})";

// The text with its only occurrence of `from` replaced.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
    // If the first search failed, at + 1 wraps round to 0 and this search fails as well, so only
    // the line above reports the problem.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "\"" << from << "\" twice";
    // Returns the text unchanged, since cutting at npos would produce a jumble and a misleading
    // second failure.
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// No file is opened: "t.json" is only the name that the error messages start with, and templates
// come from the fake lookup above.
jsondata::Result<TroopCatalog> Parse(const std::string& text) {
    return ParseTroopCatalog(text, "t.json", FakeTemplate);
}

TEST(TroopFiles, ATinyFileReadsEveryField) {
    auto r = Parse(kTiny);
    ASSERT_TRUE(r.ok()) << r.error;
    const TroopCatalog& c = *r.value;
    ASSERT_EQ(c.stationary.size(), 3u);
    const StationaryTroopData& a = c.stationary[0];
    EXPECT_EQ(a.troopClass, TroopClass::Archer);
    EXPECT_EQ(a.templateName, "bow");
    EXPECT_FALSE(a.special);
    // The archer's card does not mention needBase, so this is the default for stationary troops.
    // Ground troops default to false, as the check of g.needBase near the end shows.
    EXPECT_TRUE(a.card.needBase);
    EXPECT_EQ(a.card.nameRef, "an");
    EXPECT_EQ(a.card.iconSprite, "ai");
    EXPECT_EQ(a.baseReoladTime, 1.5f);
    EXPECT_EQ(a.projectileGravityMultiplier, 2);
    ASSERT_EQ(a.levels.size(), 2u);
    EXPECT_EQ(a.levels[1].price, Price(GameCurrency::COINS, 150));
    EXPECT_EQ(a.levels[1].newTimerSpeed, 1.5f);
    EXPECT_EQ(a.levels[1].dammage, 4);
    // A level that leaves the radius out reads as 0; for an archer the field may not even be
    // written.
    EXPECT_EQ(a.levels[1].damageRadious, 0);
    EXPECT_EQ(a.levels[1].maxDistance, 22);
    EXPECT_TRUE(a.levels[1].showArrowTail);
    EXPECT_FALSE(a.levels[0].showArrowTail);
    EXPECT_EQ(a.levels[1].toActive, std::vector<std::string>{"Roof"});
    EXPECT_EQ(a.levels[1].toDesactive, std::vector<std::string>{"Flag"});
    EXPECT_TRUE(c.stationary[1].special);
    EXPECT_EQ(c.stationary[1].levels[0].price, Price(GameCurrency::DIAMONTS, 25));
    const StationaryTroopData& cat = c.stationary[2];
    EXPECT_FALSE(cat.card.needBase);
    EXPECT_EQ(cat.velocidadeHorizontal, 9);
    EXPECT_EQ(cat.stoneTemplate, "rock");
    EXPECT_EQ(cat.levels[0].damageRadious, 5);
    ASSERT_EQ(c.ground.size(), 1u);
    const CharacterInfo& g = c.ground[0].card;
    EXPECT_EQ(g.price, Price(GameCurrency::COINS, 90));
    EXPECT_TRUE(g.increasePrice);
    EXPECT_EQ(g.incresePriceAmount, 1.5f);
    EXPECT_TRUE(g.hasLimit);
    EXPECT_EQ(g.limitCounter, 3);
    EXPECT_EQ(g.yRotation, 45);
    EXPECT_EQ(g.minDistanceFromEnemy, 2);
    EXPECT_FALSE(g.needBase);
    EXPECT_EQ(c.FindGround("g"), &c.ground[0]);
    // The two searches are separate: the id of a ground troop is not found among the stationary
    // ones, and a miss is null.
    EXPECT_EQ(c.FindStationary("g"), nullptr);
}

// One way to damage kTiny: "from" must occur there exactly once and is replaced by "to", where an
// empty "to" deletes it. "problem" need only be a part of the error text, while "section" must
// follow the file name directly.
struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* section;  // "" for the top of the file
    const char* problem;
};

TEST(TroopFiles, DamagedFilesAreRefusedWithFileSectionAndProblem) {
    // Each case breaks one rule and leaves the rest of the file valid, so the error can come only
    // from that rule. In "negative price" the archer's first amount, 100, becomes -100, and the
    // error must start with "t.json: stationary[0].levels[0].price: " and contain the text about
    // -100. Some fragments include a neighbouring bracket or field only to make them unique.
    const BrokenCase cases[] = {
        {"unknown class", R"("class": "archer")", R"("class": "archers")", "stationary[0]",
         R"(unknown class "archers" (the classes are archer, ballista, cannon, catapult, bomber))"},
        {"unknown template", R"("template": "bow")", R"("template": "bows")", "stationary[0]",
         R"(unknown template "bows")"},
        {"template of another kind", R"("template": "bow")", R"("template": "straw")",
         "stationary[0]", R"(template "straw" is of kind "scarecrow", not "troop")"},
        {"empty level table",
         R"("levels": [{"price": {"currency": "DIAMONTS", "amount": 25}, "newTimerSpeed": 1, "dammage": 12, "maxDistance": 30}])",
         R"("levels": [])", "stationary[1]", R"(field "levels" needs at least one level)"},
        {"negative price", R"("amount": 100})", R"("amount": -100})",
         "stationary[0].levels[0].price", R"(field "amount" must be 0 or above, not -100)"},
        {"unknown currency", R"("currency": "DIAMONTS")", R"("currency": "GEMS")",
         "stationary[1].levels[0].price", R"(unknown currency "GEMS")"},
        {"currency no troop is paid in", R"("currency": "DIAMONTS")", R"("currency": "AIRSTRIKES")",
         "stationary[1].levels[0].price", "a troop is paid in COINS or DIAMONTS"},
        {"mixed currencies", R"("currency": "COINS", "amount": 150)",
         R"("currency": "DIAMONTS", "amount": 150)", "stationary[0].levels[1]",
         "every level of a troop is paid in the currency of level 0"},
        {"level part not in template", R"("toActive": ["Roof"])", R"("toActive": ["Tower"])",
         "stationary[0].levels[1]",
         R"(part "Tower" in "toActive" is not among the template's parts)"},
        {"part shown and hidden", R"("toDesactive": ["Flag"])", R"("toDesactive": ["Roof"])",
         "stationary[0].levels[1]", R"(part "Roof" is both shown and hidden)"},
        {"level 0 showing a part", R"("dammage": 3, "maxDistance": 20})",
         R"("dammage": 3, "maxDistance": 20, "toActive": ["Roof"]})", "stationary[0].levels[0]",
         "level 0 is the template as it is: it cannot show or hide parts"},
        {"radius on an arrow troop", R"("dammage": 3, "maxDistance": 20})",
         R"("dammage": 3, "damageRadious": 2, "maxDistance": 20})", "stationary[0].levels[0]",
         R"(field "damageRadious" is not used by class "archer")"},
        {"no radius on a stone troop", R"("damageRadious": 5, )", "", "stationary[2].levels[0]",
         R"(missing field "damageRadious")"},
        {"zero timer speed", R"("newTimerSpeed": 1.5)", R"("newTimerSpeed": 0)",
         "stationary[0].levels[1]", R"(field "newTimerSpeed" must be above 0)"},
        {"no range", R"("maxDistance": 31)", R"("maxDistance": -1)", "stationary[2].levels[0]",
         R"(field "maxDistance" must be above 0)"},
        {"stones falling faster than the aim", R"("projectileGravityMultiplier": 1,)",
         R"("projectileGravityMultiplier": 2,)", "stationary[2]",
         R"("projectileGravityMultiplier" must be 1, not 2)"},
        {"a catapult's field on an archer", R"("projectileGravityMultiplier": 2,)",
         R"("projectileGravityMultiplier": 2, "velocidadeHorizontal": 8,)", "stationary[0]",
         R"(field "velocidadeHorizontal" is used only by class "catapult")"},
        {"a ballista without an animator", R"("template": "crossbow")", R"("template": "bow")",
         "stationary[1]", R"(class "ballista" needs a template with an animator)"},
        {"a ballista that cannot shoot", R"("template": "crossbow")",
         R"("template": "mute crossbow")", "stationary[1]",
         R"(the template's animator has no state "Shot", which class "ballista" plays)"},
        {"an archer whose clip calls a ballista's event", R"("template": "bow")",
         R"("template": "loud bow")", "stationary[0]",
         R"(the template's clip "clip" calls "Shot", which class "archer" does not take)"},
        {"a catapult without a bucket", R"("template": "sling")",
         R"("template": "bucketless sling")", "stationary[2]",
         R"(class "catapult" needs a template part named "Bucket")"},
        {"a stone that is not a stone", R"("stone": "rock")", R"("stone": "ball")", "stationary[2]",
         R"(the stone "ball" must be a template of kind "projectile" tagged "Stone", not kind "projectile" tagged "Untagged")"},
        {"a catapult without its stone", R"(, "stone": "rock")", "", "stationary[2]",
         R"(missing field "stone")"},
        {"a ground troop's price on a tower troop", R"("iconSprite": "ai"})",
         R"("iconSprite": "ai", "price": {"currency": "COINS", "amount": 5}})",
         "stationary[0].card", R"(unknown field "price")"},
        {"limit below 3", R"("limitCounter": 3)", R"("limitCounter": 2)", "ground[0].card",
         R"(field "limitCounter" must be at least 3, not 2)"},
        {"limit that never counts", R"("increasePrice": true, "incresePriceAmount": 1.5,)", "",
         "ground[0].card", R"("hasLimit" needs "increasePrice")"},
        {"price that falls", R"("incresePriceAmount": 1.5)", R"("incresePriceAmount": 0.5)",
         "ground[0].card", R"(field "incresePriceAmount" must be 1 or above, not 0.5)"},
        {"ground troop of a tower troop's template", R"("template": "straw")",
         R"("template": "bow")", "ground[0]",
         R"(template "bow" is of kind "troop" (a ground troop is one of scarecrow, spikes, stone, hero))"},
        {"unknown field", R"("special": true)", R"("specail": true)", "stationary[1]",
         R"(unknown field "specail")"},
        {"duplicate id", R"({"id": "b",)", R"({"id": "a",)", "stationary[1]",
         R"(duplicate id "a")"},
        {"empty text key", R"("nameRef": "gn")", R"("nameRef": "")", "ground[0].card",
         R"(field "nameRef" is empty)"},
        {"missing ground list", R"(,
  "ground": [)",
         R"(,
  "floor": [)",
         "", R"(missing field "ground")"},
        {"future version", R"("version": 1)", R"("version": 2)", "", "unsupported version 2"},
        {"not JSON", R"("stationary": [)", R"("stationary": [[)", "", "not valid JSON"},
    };
    for (const BrokenCase& c : cases) {
        auto r = Parse(Replaced(kTiny, c.from, c.to));
        ASSERT_FALSE(r.ok()) << c.what;
        // With an empty section the expected start is just the file name, for problems that belong
        // to the file as a whole.
        const std::string prefix =
            *c.section ? "t.json: " + std::string(c.section) + ": " : std::string("t.json: ");
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << c.what << ": " << r.error;
    }
}

// Lists longer than their limits are refused before any entry is read.
TEST(TroopFiles, ListsLongerThanTheirLimitsAreRefused) {
    // Has to equal the ballista's only level in kTiny character for character, because it is also
    // used as the text to search for.
    const std::string level =
        R"({"price": {"currency": "DIAMONTS", "amount": 25}, "newTimerSpeed": 1, "dammage": 12, "maxDistance": 30})";
    std::string levels;
    // The <= makes one level too many: indexes 0 to 8 give 9 entries against a limit of 8. Each
    // copy is valid by itself, so only the length can be at fault.
    for (std::size_t i = 0; i <= TroopCatalog::kMostLevels; ++i) levels += (i ? ", " : "") + level;
    auto r = Parse(Replaced(kTiny, "\"levels\": [" + level + "]", "\"levels\": [" + levels + "]"));
    EXPECT_EQ(r.error, "t.json: stationary[1]: field \"levels\" has 9 entries, more than 8");

    // These entries hold nothing but an id. If they were read before the list was measured, the
    // error would be about a missing field and not about the length.
    std::string many;
    // With a limit of 16 this adds 17 entries, and the one already in kTiny makes the 18 of the
    // expected message.
    for (std::size_t i = 0; i <= TroopCatalog::kMostGround; ++i)
        many += std::string(i ? ", " : "") + R"({"id": "g)" + std::to_string(i) + "\"}";
    auto g = Parse(Replaced(kTiny, R"("ground": [)", R"("ground": [)" + many + ","));
    EXPECT_EQ(g.error, "t.json: field \"ground\" has 18 entries, more than 16");
}

TEST(TroopFiles, AMissingFileIsNamed) {
    // The process id keeps test runs that share a temporary directory from meeting each other's
    // files.
    const std::string path = (std::filesystem::path(::testing::TempDir()) /
                              ("ww-no-troops-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    auto r = LoadTroopCatalog(path, FakeTemplate);
    EXPECT_EQ(r.error, path + ": cannot open the file");
}

// The shelf names a template that has no file, and passes on why one cannot
// be used.
TEST(TroopFiles, TheShelfSaysWhyATemplateCannotBeUsed) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("ww-troop-shelf-" + std::to_string(::getpid()));
    // Unlike the tests with FakeTemplate, this one uses a real shelf on a directory of its own,
    // holding one unusable template.
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the shelf looks for it. A version with no other field is not a usable template.
    std::ofstream(dir / "broken.template.json") << R"({"version": 1})";
    TemplateShelf shelf(dir.string());
    EXPECT_EQ(shelf.Facts("nothing").error, "unknown template \"nothing\" (there is no " +
                                                (dir / "nothing").string() + ".template.json)");
    // Only the start is compared: after the path comes the template loader's own reason, whose
    // wording is not this test's concern.
    EXPECT_EQ(shelf.Facts("broken").error.rfind("template \"broken\" cannot be used: " +
                                                    (dir / "broken").string() + ".template.json: ",
                                                0),
              0u)
        << shelf.Facts("broken").error;
    // A name that steps out of the shelf's directory gets the same kind of answer as a name
    // without a file, not the "cannot be used" one.
    EXPECT_EQ(shelf.Facts("../broken").error.rfind("unknown template", 0), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ww::test
