// Reading the troop data file. Every problem is thrown from where it is found
// (jsondata::Fields::Fail) and becomes "<file>: <section>: <problem>".
#include "defenders/troop_catalog.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "common/tags.h"
#include "common/troop_parts.h"
#include "economy/currency_names.h"
#include "platform/data/game_data.h"

namespace ww {
namespace {

using Object = jsondata::Fields;
using jsondata::NumberText;
using jsondata::Quoted;

// Compared for equality before any troop is read, so a file with a lower or a higher version is
// refused as a whole.
constexpr int kFormatVersion = 1;

// One row per troop class, used both to recognise the name in the data and to decide which fields
// and template features that class may or must have. The strings are held as bare pointers, so
// they have to outlive the table; literals and constants do.
struct ClassRules {
    TroopClass troopClass;
    const char* name;
    // It throws stone projectiles: they hurt an area (a radius above 0 on every
    // level) and fly under world gravity (a multiplier of 1, or its ballistic
    // estimates would not match the flight and every shot would miss).
    bool throwsStones;
    // The animation events its clips may call, and those it cannot do without.
    std::vector<const char*> events = {};
    // Each entry must also stand in events. Otherwise a clip calling it would be refused as not
    // taken and an animator without it as incomplete, and no template could pass.
    std::vector<const char*> neededEvents = {};
    std::vector<const char*> states = {};    // played by name
    std::vector<const char*> triggers = {};  // set by name
};

// Built on the first call and kept until the program ends, so the references ReadClass hands out
// stay valid. A class without a row here can neither be read from the data nor named by
// TroopClassName.
const std::vector<ClassRules>& Classes() {
    using namespace troop_parts;
    static const std::vector<ClassRules> classes = {
        {TroopClass::Archer, "archer", false},
        {TroopClass::Ballista,
         "ballista",
         false,
         {kShotEvent},
         {kShotEvent},
         {kIdleState, kShotState}},
        {TroopClass::Cannon, "cannon", true},
        {TroopClass::Catapult,
         "catapult",
         true,
         {kLoadRockEvent, kThrowRockEvent, kPlaySoundEvent},
         {kLoadRockEvent, kThrowRockEvent},
         {},
         {kThrowTrigger}},
        {TroopClass::Bomber, "bomber", true},
    };
    return classes;
}

// The kinds a ground troop's template may be.
constexpr const char* kGroundKinds[] = {"scarecrow", "spikes", "stone", "hero"};

// Joins names for error messages and takes vectors as well as plain arrays. The separator goes in
// front of each name but the first, giving "scarecrow, spikes, stone, hero" for the ground kinds.
template <class Names>
std::string List(const Names& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---------------------------------------------------------------- values

// Troops and ground troops are paid for in battle coins or in diamonds.
Price ReadPrice(Object& parent, const char* key) {
    Object o = parent.Child(key);
    Price price;
    price.currency = ReadCurrencyName(o, o.String("currency"));
    // The currency name may be a valid one and still be refused here, because the name reader is
    // not limited to the two currencies a troop can cost.
    if (price.currency != GameCurrency::COINS && price.currency != GameCurrency::DIAMONTS)
        o.Fail("a troop is paid in COINS or DIAMONTS");
    price.cost = o.Int("amount");
    if (price.cost < 0)
        o.Fail("field \"amount\" must be 0 or above, not " + std::to_string(price.cost));
    o.Finish();
    return price;
}

// The caller passes one set for the whole catalog, so a ground troop cannot reuse the id of a
// stationary one either. The insertion itself is the test: its second member is false when the id
// was already there.
std::string ReadId(Object& o, std::set<std::string>& ids) {
    std::string id = o.NonEmptyString("id");
    if (!ids.insert(id).second) o.Fail("duplicate id " + Quoted(id));
    return id;
}

// The texts and pictures every card has.
void ReadCardLook(Object& card, CharacterInfo& info) {
    info.nameRef = card.NonEmptyString("nameRef");
    info.descriptionRef = card.NonEmptyString("descriptionRef");
    info.sprite = card.NonEmptyString("sprite");
    info.iconSprite = card.NonEmptyString("iconSprite");
}

// A failed lookup is reported through the object that named the template, so the message points at
// the troop's entry. Fail throws, which is why the value can be moved out without a further test.
TroopTemplateFacts ReadTemplate(Object& o, const char* key, const TemplateFactsLookup& templates) {
    const std::string name = o.NonEmptyString(key);
    jsondata::Result<TroopTemplateFacts> facts = templates(name);
    if (!facts) o.Fail(facts.error);
    return std::move(*facts.value);
}

// ---------------------------------------------------------------- stationary troops

const ClassRules& ReadClass(Object& o) {
    // The match is exact, including case. Nothing is returned after the loop because Fail throws;
    // the list of names is built only for its message.
    const std::string name = o.String("class");
    for (const ClassRules& c : Classes())
        if (name == c.name) return c;
    std::vector<const char*> names;
    for (const ClassRules& c : Classes()) names.push_back(c.name);
    o.Fail("unknown class " + Quoted(name) + " (the classes are " + List(names) + ")");
}

// What the class's components ask of the animator: the events its clips
// call, the states and triggers it plays.
void CheckAnimator(Object& o, const TroopTemplateFacts& t, const ClassRules& rules) {
    // Events that are merely allowed do not demand an animator. A cannon without one passes, while
    // a ballista fails because it needs an event and two states.
    const bool needsOne =
        !rules.neededEvents.empty() || !rules.states.empty() || !rules.triggers.empty();
    if (!t.animator) {
        if (needsOne) o.Fail("class " + Quoted(rules.name) + " needs a template with an animator");
        return;
    }
    std::set<std::string> called;
    for (const AnimationClip& clip : t.animator->clips)
        for (const AnimationEvent& event : clip.events) {
            // Every event of every clip is checked, whether or not a state uses the clip. Archer,
            // cannon and bomber have an empty event list, so a single event in their clips is
            // refused. The names are gathered for the next loop, which looks for the ones that
            // never occur.
            called.insert(event.method);
            if (std::find_if(rules.events.begin(), rules.events.end(), [&](const char* m) {
                    return event.method == m;
                }) == rules.events.end())
                o.Fail("the template's clip " + Quoted(clip.name) + " calls " +
                       Quoted(event.method) + ", which class " + Quoted(rules.name) +
                       " does not take");
        }
    for (const char* event : rules.neededEvents)
        if (!called.contains(event))
            o.Fail("the template's animator never calls " + Quoted(event) + ", which class " +
                   Quoted(rules.name) + " waits for");
    for (const char* state : rules.states)
        if (!t.animator->FindState(state))
            o.Fail("the template's animator has no state " + Quoted(state) + ", which class " +
                   Quoted(rules.name) + " plays");
    for (const char* trigger : rules.triggers)
        if (!t.animator->HasTrigger(trigger))
            o.Fail("the template's animator has no trigger " + Quoted(trigger) + ", which class " +
                   Quoted(rules.name) + " sets");
}

// Returns the names in the order of the data. Each must exist in the template and may occur once
// per list; an overlap between the two lists of a level is left to ReadLevel.
std::vector<std::string> ReadPartList(Object& level, const char* key, const TroopTemplateFacts& t) {
    std::vector<std::string> parts;
    for (auto& [item, where] : level.Items(key, false, TroopCatalog::kMostLevelParts)) {
        std::string part = level.ToString(key, *item);
        if (!Contains(t.parts, part))
            level.Fail("part " + Quoted(part) + " in " + Quoted(key) +
                       " is not among the template's parts");
        if (Contains(parts, part)) level.Fail("part " + Quoted(part) + " twice in " + Quoted(key));
        parts.push_back(std::move(part));
    }
    return parts;
}

TroopLevelData ReadLevel(const nlohmann::json& j, const std::string& where, std::size_t index,
                         const ClassRules& rules, const TroopTemplateFacts& t) {
    Object o(j, where);
    TroopLevelData level;
    level.price = ReadPrice(o, "price");
    // StationaryTroop divides by a level's timer speed, so it must be above 0: a base reload of 3
    // at speed 1.5 gives a shot every 2 seconds.
    level.newTimerSpeed = o.Positive("newTimerSpeed");
    level.dammage = o.NotNegative("dammage");
    // Both directions are errors: a stone thrower without a radius, and an arrow class with one.
    // Refusing the unused field keeps the data from promising an effect the troop does not have.
    // The arrow tail below is treated the same way, except that an archer may leave it out.
    if (rules.throwsStones) {
        level.damageRadious = o.Positive("damageRadious");
    } else if (o.Has("damageRadious")) {
        o.Fail("field \"damageRadious\" is not used by class " + Quoted(rules.name) +
               " (its arrows hit one enemy)");
    }
    level.maxDistance = o.Positive("maxDistance");
    if (rules.troopClass == TroopClass::Archer)
        level.showArrowTail = o.Bool("showArrowTail", false);
    else if (o.Has("showArrowTail"))
        o.Fail("field \"showArrowTail\" is not used by class " + Quoted(rules.name));
    // Buying a troop hides level 0's shown parts again and never hides its
    // hidden ones: the bought troop is the template as it is.
    if (index == 0 && (o.Has("toActive") || o.Has("toDesactive")))
        o.Fail("level 0 is the template as it is: it cannot show or hide parts");
    level.toActive = ReadPartList(o, "toActive", t);
    level.toDesactive = ReadPartList(o, "toDesactive", t);
    // The overlap is an error only within one level. A part shown at level 1 may well be hidden
    // again at level 2.
    for (const std::string& part : level.toActive)
        if (Contains(level.toDesactive, part))
            o.Fail("part " + Quoted(part) + " is both shown and hidden");
    o.Finish();
    return level;
}

void ReadLevels(Object& o, StationaryTroopData& troop, const ClassRules& rules,
                const TroopTemplateFacts& t) {
    for (auto& [item, where] : o.Items("levels", true, TroopCatalog::kMostLevels)) {
        // The list's size before the insertion is the index of the level being read, so the first
        // one gets 0 and with it the rules for level 0. The currency is compared after the
        // insertion: level 0 meets itself and passes, while a level in diamonds after a level 0 in
        // coins fails.
        troop.levels.push_back(ReadLevel(*item, where, troop.levels.size(), rules, t));
        // What selling pays back is the current level's price, in its currency.
        if (troop.levels.back().price.currency != troop.levels.front().price.currency)
            Object(*item, where).Fail("every level of a troop is paid in the currency of level 0");
    }
    if (troop.levels.empty()) o.Fail("field \"levels\" needs at least one level");
}

// The fields only a catapult has.
void ReadCatapult(Object& o, StationaryTroopData& troop, const TroopTemplateFacts& t,
                  const TemplateFactsLookup& templates) {
    // The lob divides the distance to the aim by this speed, so 0 cannot be allowed.
    troop.velocidadeHorizontal = o.Positive("velocidadeHorizontal");
    if (!Contains(t.parts, troop_parts::kBucket))
        o.Fail("class \"catapult\" needs a template part named " + Quoted(troop_parts::kBucket));
    // The key is read twice: here for the name to store, then by ReadTemplate, which refuses an
    // empty name and fetches the facts.
    troop.stoneTemplate = o.String("stone");
    TroopTemplateFacts stone = ReadTemplate(o, "stone", templates);
    // The tag matters in flight: StoneProjectile ignores a contact with an object carrying it.
    // Without the tag, two stones meeting in the air would explode.
    if (stone.kind != "projectile" || stone.tag != tags::kStone)
        o.Fail("the stone " + Quoted(troop.stoneTemplate) + " must be a template of kind " +
               "\"projectile\" tagged " + Quoted(tags::kStone) + ", not kind " +
               Quoted(stone.kind) + " tagged " + Quoted(stone.tag));
}

// The order of reading matters. The class comes first because its rules decide what the animator,
// the levels and the remaining fields must look like, and the template comes before the levels
// because their part names are checked against it.
StationaryTroopData ReadStationary(const nlohmann::json& j, const std::string& where,
                                   std::set<std::string>& ids,
                                   const TemplateFactsLookup& templates) {
    Object o(j, where);
    StationaryTroopData troop;
    troop.id = ReadId(o, ids);
    const ClassRules& rules = ReadClass(o);
    troop.troopClass = rules.troopClass;
    troop.templateName = o.String("template");
    TroopTemplateFacts t = ReadTemplate(o, "template", templates);
    if (t.kind != "troop")
        o.Fail("template " + Quoted(troop.templateName) + " is of kind " + Quoted(t.kind) +
               ", not \"troop\"");
    CheckAnimator(o, t, rules);
    troop.special = o.Bool("special", false);
    Object card = o.Child("card");
    ReadCardLook(card, troop.card);
    troop.card.needBase = card.Bool("needBase", true);
    card.Finish();  // a price or a limit here would be a ground troop's
    troop.baseReoladTime = o.Positive("baseReoladTime");
    troop.projectileGravityMultiplier = o.Positive("projectileGravityMultiplier");
    // The fall-time estimate uses this multiplier but the stone's flight does not. At 4 the
    // estimate would be half the real time, and the launch speed computed from it twice what is
    // needed. Comparing with exactly 1 is sound, as a floating-point number holds 1 without
    // rounding.
    if (rules.throwsStones && troop.projectileGravityMultiplier != 1)
        o.Fail("class " + Quoted(rules.name) +
               " throws stones that fall under world gravity: \"projectileGravityMultiplier\" "
               "must be 1, not " +
               NumberText(troop.projectileGravityMultiplier));
    if (rules.troopClass == TroopClass::Catapult) {
        ReadCatapult(o, troop, t, templates);
    } else {
        for (const char* field : {"velocidadeHorizontal", "stone"})
            if (o.Has(field))
                o.Fail("field " + Quoted(field) + " is used only by class \"catapult\"");
    }
    ReadLevels(o, troop, rules, t);
    o.Finish();
    // The card has no id of its own in the data; it takes the troop's, so the two cannot differ.
    troop.card.id = troop.id;
    return troop;
}

// ---------------------------------------------------------------- ground troops

void ReadGroundCard(Object& card, CharacterInfo& info) {
    ReadCardLook(card, info);
    // Set here rather than read: a stationary troop's card may choose this, a ground troop's may
    // not.
    info.needBase = false;
    info.price = ReadPrice(card, "price");
    info.increasePrice = card.Bool("increasePrice", false);
    if (info.increasePrice) {
        info.incresePriceAmount = card.Number("incresePriceAmount");
        // Written as a negated test so that a value that is not a number fails too; a plain "below
        // 1" would let it through.
        if (!(info.incresePriceAmount >= 1))
            card.Fail("field \"incresePriceAmount\" must be 1 or above, not " +
                      NumberText(info.incresePriceAmount));
    } else if (card.Has("incresePriceAmount")) {
        card.Fail("field \"incresePriceAmount\" needs \"increasePrice\"");
    }
    // The options form a chain: a limit needs a rising price, and a rising price needs its amount.
    // A card with "hasLimit" and "limitCounter" but no "increasePrice" is refused, and so is a
    // counter or an amount whose switch is off.
    info.hasLimit = card.Bool("hasLimit", false);
    if (info.hasLimit) {
        // The battle counts only the purchases that raise the price.
        if (!info.increasePrice)
            card.Fail(
                "a limit counts the purchases that raise the price: \"hasLimit\" needs "
                "\"increasePrice\"");
        info.limitCounter = card.Int("limitCounter");
        if (info.limitCounter < TroopCatalog::kLeastLimit)
            card.Fail("field \"limitCounter\" must be at least " +
                      std::to_string(TroopCatalog::kLeastLimit) + ", not " +
                      std::to_string(info.limitCounter));
    } else if (card.Has("limitCounter")) {
        card.Fail("field \"limitCounter\" needs \"hasLimit\"");
    }
    info.yRotation = card.Number("yRotation", 90);
    info.minDistanceFromEnemy = card.NotNegative("minDistanceFromEnemy");
    card.Finish();
}

// A ground troop has no class, so the template's kind alone decides whether it is accepted, and
// its animator is not examined.
GroundTroopData ReadGround(const nlohmann::json& j, const std::string& where,
                           std::set<std::string>& ids, const TemplateFactsLookup& templates) {
    Object o(j, where);
    GroundTroopData troop;
    troop.id = ReadId(o, ids);
    troop.templateName = o.String("template");
    TroopTemplateFacts t = ReadTemplate(o, "template", templates);
    if (std::find(std::begin(kGroundKinds), std::end(kGroundKinds), t.kind) ==
        std::end(kGroundKinds))
        o.Fail("template " + Quoted(troop.templateName) + " is of kind " + Quoted(t.kind) +
               " (a ground troop is one of " + List(kGroundKinds) + ")");
    Object card = o.Child("card");
    ReadGroundCard(card, troop.card);
    o.Finish();
    troop.card.id = troop.id;
    return troop;
}

// The first problem throws out of here, so a caller gets either the complete catalog or none of
// it. Both sections share the id set.
TroopCatalog ReadCatalog(const nlohmann::json& j, const TemplateFactsLookup& templates) {
    Object root(j, "");
    const int version = root.Int("version");
    if (version != kFormatVersion) root.Fail("unsupported version " + std::to_string(version));
    TroopCatalog catalog;
    std::set<std::string> ids;
    for (auto& [item, where] : root.Items("stationary", true, TroopCatalog::kMostStationary))
        catalog.stationary.push_back(ReadStationary(*item, where, ids, templates));
    for (auto& [item, where] : root.Items("ground", true, TroopCatalog::kMostGround))
        catalog.ground.push_back(ReadGround(*item, where, ids, templates));
    root.Finish();
    return catalog;
}

}  // namespace

// Gives the name used in the data file, or an empty string, not null, for a value without a row in
// the table.
const char* TroopClassName(TroopClass troopClass) {
    for (const ClassRules& c : Classes())
        if (c.troopClass == troopClass) return c.name;
    return "";
}

// The pointer leads into the catalog's own list: it must not be used after the catalog is gone or
// the list has changed. Parsed ids are unique, so the first match is the only one. An unknown id
// gives null.
const StationaryTroopData* TroopCatalog::FindStationary(std::string_view id) const {
    for (const StationaryTroopData& t : stationary)
        if (t.id == id) return &t;
    return nullptr;
}

// Searches the ground troops alone, so the id of a stationary troop gives null here. The pointer
// is bound to the catalog in the same way.
const GroundTroopData* TroopCatalog::FindGround(std::string_view id) const {
    for (const GroundTroopData& t : ground)
        if (t.id == id) return &t;
    return nullptr;
}

std::string TroopCatalogPath() {
    return GameData::PathOf("troops/troops.json");
}

// The source name stands for the file in error messages, so text that comes from memory can still
// be reported clearly.
jsondata::Result<TroopCatalog> ParseTroopCatalog(std::string_view text,
                                                 const std::string& sourceName,
                                                 const TemplateFactsLookup& templates) {
    return jsondata::Parse<TroopCatalog>(
        text, sourceName, [&](const nlohmann::json& j) { return ReadCatalog(j, templates); });
}

// Shares ReadCatalog with the text version, so a file and a string are held to the same rules.
jsondata::Result<TroopCatalog> LoadTroopCatalog(const std::string& path,
                                                const TemplateFactsLookup& templates) {
    return jsondata::Load<TroopCatalog>(
        path, [&](const nlohmann::json& j) { return ReadCatalog(j, templates); });
}

}  // namespace ww
