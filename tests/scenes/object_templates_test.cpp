// Object templates: the shipped files load, damaged files are refused with
// the file, the section and the problem, and a template's prefab builds the
// components it describes.
#include "scenes/object_templates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/self_ending_effect.h"
#include "support/engine_fixture.h"
#include "waves/pooling_system.h"

namespace ww::test {
namespace {

// Every field the format has, on an enemy.
const char* kFull = R"({
  "version": 1,
  "kind": "enemy",
  "name": "Test enemy",
  "tag": "Enemy",
  "layer": "Enemies",
  "scale": [1.5, 1.5, 1.5],
  "collider": {"shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "trigger": true},
  "rigidbody": {"kinematic": true, "gravity": false},
  "agent": {"radius": 0.7, "speed": 2.5, "stoppingDistance": 4},
  "life": 12,
  "damage": 3,
  "animator": "walker",
  "mesh": "test_body",
  "color": [0.5, 0.25, 1],
  "particles": {"duration": 0.75},
  "parts": [
    {"name": "arm", "position": [0.5, 1, 0], "mesh": "test_arm", "color": [1, 0, 0, 0.5]},
    {"name": "leg"}
  ]
})";

// A controller that moves the part "arm", with the states an enemy plays and
// its attack clip's blow.
const char* kWalker = R"({
  "version": 1,
  "defaultState": "idle",
  "clips": [{"name": "walk", "length": 1, "loop": true,
             "parts": {"arm": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]}]}},
            {"name": "hit", "length": 1, "loop": true,
             "events": [{"time": 0.5, "method": "Attack"}]}],
  "states": [{"name": "idle", "clip": "walk"}, {"name": "attack", "clip": "hit"}]
})";

// The temporary stream closes at the end of the statement, so the text is on disk before a caller
// loads it. The folder must exist already; a failed open passes silently here and shows up later
// as a file that cannot be opened.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The text with its only occurrence of `from` replaced.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
    // Searching on from at + 1 catches a second occurrence, even one that overlaps the first. When
    // the first search found nothing, at is npos and npos + 1 wraps to 0, so this search finds
    // nothing either and only the expectation above reports.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "\"" << from << "\" twice";
    // EXPECT_NE does not leave the function, so the not-found case has to return here; going on
    // would append the replacement to the whole text.
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// The same controller damaged for an enemy: one calls a method no enemy
// takes, one lacks the state enemies attack in.
std::string Biter() {
    // Only the event's method changes, so the controller still reads well on its own. The refusal
    // has to come from comparing its clip events with the template's kind.
    return Replaced(kWalker, R"("method": "Attack")", R"("method": "Bite")");
}
std::string WithoutAttack() {
    // The state is renamed rather than removed: the controller keeps two states and both clips
    // stay in use, so the name "attack" is the one thing an enemy cannot find.
    return Replaced(kWalker, R"({"name": "attack", "clip": "hit"})",
                    R"({"name": "hit", "clip": "hit"})");
}

// A folder of the test's own with the controllers "walker", "biter",
// "stander" and "broken".
struct TempFolder {
    // The process id keeps test programs that run side by side out of each other's folder. Within
    // one process the path is the same for every case, which works because each case removes the
    // folder when it ends.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("ww-templates-" + std::to_string(::getpid()));
    // Members are initialised in the order of declaration, so dir has to stay above this line.
    std::filesystem::path animations = dir / "animation";

    TempFolder() {
        std::filesystem::create_directories(animations);
        Write(animations / "walker.animation.json", kWalker);
        Write(animations / "biter.animation.json", Biter());
        Write(animations / "stander.animation.json", WithoutAttack());
        // This is valid JSON with the right version but no clips, so the controller's reader
        // refuses it, not the JSON parser, and the template's message has to pass that reason on.
        Write(animations / "broken.animation.json", R"({"version": 1})");
    }
    // Takes away the whole tree, including template files a case has written next to the
    // controllers.
    ~TempFolder() { std::filesystem::remove_all(dir); }
};

// Fixture for cases that only read templates. No game object is built, so it needs no engine.
// GoogleTest makes a new fixture for each case, so the controllers are written afresh each time.
// The folder must be declared before dir_, which is a reference into it.
class TemplateFiles : public ::testing::Test {
protected:
    TempFolder folder;
    const std::filesystem::path& dir_ = folder.dir;

    jsondata::Result<ObjectTemplate> Parse(const std::string& text) const {
        // The file name is only a label that ends up in sourcePath and at the front of each
        // message. The animation folder is real, because an animator's name is looked up there as
        // a file: "walker" becomes walker.animation.json.
        return ParseObjectTemplate(text, "t.template.json", animations());
    }

    std::string animations() const { return folder.animations.string(); }
};

TEST_F(TemplateFiles, AFullTemplateReadsEveryField) {
    jsondata::Result<ObjectTemplate> r = Parse(kFull);
    ASSERT_TRUE(r.ok()) << r.error;
    const ObjectTemplate& t = *r.value;
    EXPECT_EQ(t.sourcePath, "t.template.json");
    EXPECT_EQ(t.kind, TemplateKind::Enemy);
    EXPECT_STREQ(TemplateKindName(t.kind), "enemy");
    EXPECT_EQ(t.name, "Test enemy");
    EXPECT_EQ(t.tag, tags::kEnemy);
    EXPECT_EQ(t.layer, layers::kEnemies);
    EXPECT_EQ(t.scale, (Vec3{1.5f, 1.5f, 1.5f}));
    ASSERT_TRUE(t.collider);
    EXPECT_EQ(t.collider->shape, ColliderTemplate::Shape::Capsule);
    // Exact comparison works here because both sides are the float nearest to 0.4; an expected
    // value written as a double would not match.
    EXPECT_EQ(t.collider->radius, 0.4f);
    EXPECT_EQ(t.collider->height, 1.8f);
    EXPECT_EQ(t.collider->center, (Vec3{0, 0.9f, 0}));
    EXPECT_TRUE(t.collider->trigger);
    ASSERT_TRUE(t.rigidbody);
    EXPECT_TRUE(t.rigidbody->kinematic);
    EXPECT_FALSE(t.rigidbody->gravity);
    ASSERT_TRUE(t.agent);
    EXPECT_EQ(t.agent->radius, 0.7f);
    EXPECT_EQ(t.agent->speed, 2.5f);
    EXPECT_EQ(t.agent->stoppingDistance, 4);
    // The full template cannot carry an obstacle, since a template with both an agent and an
    // obstacle is refused. Obstacles are covered by the prefab cases.
    EXPECT_FALSE(t.obstacle);
    // Life and damage are optional values, so comparing them with a plain number also fails when
    // the field was not read at all.
    EXPECT_EQ(t.life, 12);
    EXPECT_EQ(t.damage, 3);
    EXPECT_EQ(t.animatorName, "walker");
    ASSERT_TRUE(t.animator);
    EXPECT_EQ(t.animator->defaultState, "idle");
    EXPECT_EQ(t.mesh, "test_body");
    // The file gives three numbers here, and alpha becomes 1. The arm's colour below has four, so
    // its alpha of 0.5 is kept.
    EXPECT_EQ(t.color, (Color{0.5f, 0.25f, 1, 1}));
    ASSERT_TRUE(t.particles);
    EXPECT_EQ(t.particles->duration, 0.75f);
    // The particles section sets only the duration, so this and the next line pin the defaults of
    // the two flags.
    EXPECT_FALSE(t.particles->loop);
    EXPECT_FALSE(t.particles->endsItself);
    ASSERT_EQ(t.parts.size(), 2u);
    EXPECT_EQ(t.parts[0].name, "arm");
    EXPECT_EQ(t.parts[0].position, (Vec3{0.5f, 1, 0}));
    EXPECT_EQ(t.parts[0].mesh, "test_arm");
    EXPECT_EQ(t.parts[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(t.parts[1].name, "leg");
    // A part needs no more than a name; without a model its mesh is the empty string.
    EXPECT_EQ(t.parts[1].mesh, "");
}

TEST_F(TemplateFiles, LayersAreTakenByNameOrByNumber) {
    struct Case {
        const char* layer;
        int expected;
    };
    // The inner quotes belong to the JSON: "\"Ground\"" is pasted as a string and must give 12,
    // while "15" is pasted as a number and must give 15, the layer that error messages list as
    // Waypoints.
    const Case cases[] = {{"\"Default\"", 0},
                          {"0", 0},
                          {"\"IgnoreRaycast\"", 2},
                          {"10", layers::kEnemies},
                          {"\"Ground\"", 12},
                          {"\"SightBlockers\"", 14},
                          {"15", 15},
                          {"\"Paths\"", 16}};
    for (const Case& c : cases) {
        // Only the layer differs from the full template, which is known to load, so a refusal can
        // only be about the layer.
        auto r =
            Parse(Replaced(kFull, R"("layer": "Enemies")", std::string("\"layer\": ") + c.layer));
        ASSERT_TRUE(r.ok()) << c.layer << ": " << r.error;
        EXPECT_EQ(r.value->layer, c.expected) << c.layer;
    }
}

// One edit of a valid template and the complete message it must bring. The text in from has to
// occur exactly once, or Replaced reports the case itself; an empty to takes the field out.
struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* message;  // "{anim}" stands for the animation folder
};

// Each case makes one edit to kFull. Where an edit can upset several checks, the expected text
// also fixes what is reported: turning the capsule into a sphere leaves its height behind, and the
// height is what gets named. Messages that list the known layers, tags, kinds or shapes have to be
// updated here when one is added.
TEST_F(TemplateFiles, DamagedTemplatesAreRefusedWithFileSectionAndProblem) {
    // Both unknown-layer cases share this list. Number 11 lies between Enemies 10 and Ground 12,
    // so it shows that a number must belong to a named layer and not merely fall within the range.
    const std::string layers =
        "(the layers are Default 0, IgnoreRaycast 2, Enemies 10, Ground 12, SightBlockers 14, "
        "Waypoints 15, Paths 16)";
    const BrokenCase cases[] = {
        {"unknown layer name", R"("layer": "Enemies")", R"("layer": "Enemy")",
         "t.template.json: unknown layer \"Enemy\" in field \"layer\" {layers}"},
        {"unknown layer number", R"("layer": "Enemies")", R"("layer": 11)",
         "t.template.json: unknown layer 11 in field \"layer\" {layers}"},
        {"layer of another type", R"("layer": "Enemies")", R"("layer": true)",
         "t.template.json: field \"layer\" must be a layer name or number, not a boolean"},
        {"unknown tag", R"("tag": "Enemy")", R"("tag": "enemy")",
         "t.template.json: unknown tag \"enemy\" in field \"tag\" (the tags are Untagged, Enemy, "
         "Ground, Wall, Arrow, Stone, BuildLocation, SpecialBuildLocation)"},
        {"unknown kind", R"("kind": "enemy")", R"("kind": "goblin")",
         "t.template.json: unknown kind \"goblin\" (the kinds are enemy, hero, scarecrow, "
         "spikes, stone, effect, crater, projectile, troop)"},
        {"unknown animator", R"("animator": "walker")", R"("animator": "walker2")",
         "t.template.json: unknown animator \"walker2\" (there is no "
         "{anim}/walker2.animation.json)"},
        {"animator outside its folder", R"("animator": "walker")", R"("animator": "../walker")",
         "t.template.json: field \"animator\" must be a plain name, not \"../walker\""},
        {"damaged animator", R"("animator": "walker")", R"("animator": "broken")",
         "t.template.json: animator \"broken\" cannot be used: "
         "{anim}/broken.animation.json: missing field \"clips\""},
        {"animated part missing",
         R"({"name": "arm", "position": [0.5, 1, 0], "mesh": "test_arm", "color": [1, 0, 0, 0.5]},)",
         "",
         "t.template.json: animator \"walker\" moves part \"arm\", which is not among \"parts\""},
        {"event no enemy takes", R"("animator": "walker")", R"("animator": "biter")",
         "t.template.json: animator \"biter\" clip \"hit\" calls \"Bite\", which kind "
         "\"enemy\" does not take"},
        {"state the enemy plays missing", R"("animator": "walker")", R"("animator": "stander")",
         "t.template.json: animator \"stander\" has no state \"attack\", which kind \"enemy\" "
         "plays"},
        {"number past a float", R"("speed": 2.5)", R"("speed": 1e39)",
         "t.template.json: agent: field \"speed\" is out of range"},
        {"number past a double", R"("life": 12)", R"("life": 1e400)",
         "t.template.json: cannot be read as JSON: number overflow parsing '1e400'"},
        {"missing field", R"("name": "Test enemy",)", "",
         "t.template.json: missing field \"name\""},
        {"missing collider field", R"("radius": 0.4, )", "",
         "t.template.json: collider: missing field \"radius\""},
        {"unknown field", R"("damage": 3,)", R"("damage": 3, "armour": 2,)",
         "t.template.json: unknown field \"armour\""},
        {"unknown part field", R"({"name": "leg"})", R"({"name": "leg", "colour": [1, 1, 1]})",
         "t.template.json: parts[1]: unknown field \"colour\""},
        {"field of another shape", R"("shape": "capsule")", R"("shape": "sphere")",
         "t.template.json: collider: unknown field \"height\""},
        {"unknown shape", R"("shape": "capsule")", R"("shape": "cube")",
         "t.template.json: collider: unknown shape \"cube\" (the shapes are box, sphere, "
         "capsule)"},
        {"kind without what it needs",
         R"("agent": {"radius": 0.7, "speed": 2.5, "stoppingDistance": 4},)", "",
         "t.template.json: kind \"enemy\" needs field \"agent\""},
        {"number the kind has not", R"("kind": "enemy")", R"("kind": "effect")",
         "t.template.json: field \"life\" is not used by kind \"effect\""},
        {"agent and obstacle", R"("life": 12,)",
         R"("life": 12, "obstacle": {"shape": "box", "size": [1, 1, 1]},)",
         "t.template.json: a template has an \"agent\" or an \"obstacle\", not both"},
        {"radius not above 0", R"("radius": 0.7)", R"("radius": -1)",
         "t.template.json: agent: field \"radius\" must be above 0, not -1"},
        {"negative speed", R"("speed": 2.5)", R"("speed": -0.5)",
         "t.template.json: agent: field \"speed\" must be 0 or above, not -0.5"},
        {"no life", R"("life": 12)", R"("life": 0)",
         "t.template.json: field \"life\" must be above 0, not 0"},
        {"life of another type", R"("life": 12)", R"("life": "lots")",
         "t.template.json: field \"life\" must be a number, not a string"},
        {"flat scale", R"("scale": [1.5, 1.5, 1.5])", R"("scale": [1.5, 0, 1.5])",
         "t.template.json: field \"scale\" must be above 0 on every axis"},
        {"duplicate part", R"({"name": "leg"})", R"({"name": "arm"})",
         "t.template.json: parts[1]: duplicate part \"arm\""},
        {"parent listed later", R"({"name": "leg"})", R"({"name": "leg", "parent": "foot"})",
         "t.template.json: parts[1]: field \"parent\" must name a part listed before this one, "
         "not \"foot\""},
        {"part its own parent", R"({"name": "leg"})", R"({"name": "leg", "parent": "leg"})",
         "t.template.json: parts[1]: field \"parent\" must name a part listed before this one, "
         "not \"leg\""},
        {"colour out of range", R"("color": [0.5, 0.25, 1])", R"("color": [0.5, 0.25, 2])",
         "t.template.json: field \"color\" must be an array of 3 or 4 numbers from 0 to 1"},
        {"colour without a model", R"({"name": "leg"})", R"({"name": "leg", "color": [1, 1, 1]})",
         "t.template.json: parts[1]: field \"color\" needs a \"mesh\" to colour"},
        {"looping effect that ends itself", R"({"duration": 0.75})",
         R"({"duration": 0.75, "loop": true, "endsItself": true})",
         "t.template.json: particles: a looping effect never ends by itself"},
        {"other version", R"("version": 1)", R"("version": 2)",
         "t.template.json: field \"version\" must be 1"},
        {"not JSON", R"("parts": [)", R"("parts": [[)",
         "t.template.json: not valid JSON: parse error at line 21, column 1: syntax error while "
         "parsing array - unexpected '}'; expected ']'"},
    };
    for (const BrokenCase& c : cases) {
        std::string expected = c.message;
        // The first pair spells out its type so that the type of the whole list can be deduced
        // from it. Messages without a placeholder pass through unchanged.
        for (auto [key, value] :
             {std::pair<std::string, std::string>{"{anim}", animations()}, {"{layers}", layers}}) {
            // Each search begins again at the front, which ends only because the inserted text
            // does not contain the placeholder it replaces.
            for (std::size_t at; (at = expected.find(key)) != std::string::npos;)
                expected.replace(at, key.size(), value);
        }
        jsondata::Result<ObjectTemplate> r = Parse(Replaced(kFull, c.from, c.to));
        EXPECT_FALSE(r.ok()) << c.what;
        // The whole message is compared, not a piece of it, so the file, the section and the
        // wording are held together. EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(r.error, expected) << c.what;
    }
}

// A troop with its two named parts, a barrel on its pivot and a flag on the barrel.
const char* kTroop = R"({
  "version": 1,
  "kind": "troop",
  "name": "Test troop",
  "tag": "Untagged",
  "layer": "IgnoreRaycast",
  "collider": {"shape": "box", "size": [1, 2, 1], "trigger": true},
  "parts": [
    {"name": "Pivot", "position": [0, 1, 0]},
    {"name": "Barrel", "parent": "Pivot", "position": [0, 0.5, 0], "mesh": "barrel"},
    {"name": "Flag", "parent": "Barrel", "position": [0, 0.25, 0]},
    {"name": "Shot spawn", "parent": "Pivot", "position": [0, 0.5, 1]}
  ]
})";

// Reads the intact troop first, then takes away one requirement at a time. Parts keep the order of
// the file, so index 0 is the pivot, which has no parent, and index 2 is the flag on the barrel.
TEST_F(TemplateFiles, ATroopHasItsPivotItsShotSpawnAndACollider) {
    jsondata::Result<ObjectTemplate> r = Parse(kTroop);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value->kind, TemplateKind::Troop);
    EXPECT_EQ(r.value->layer, layers::kIgnoreRaycast);
    ASSERT_EQ(r.value->parts.size(), 4u);
    EXPECT_EQ(r.value->parts[0].parent, "");
    EXPECT_EQ(r.value->parts[2].parent, "Barrel");

    // The first edit begins at the comma before the last part. Left behind, that comma would make
    // the array invalid JSON, and the parser would refuse the text before the troop's own rule was
    // reached. The line break and indent in the pattern must match kTroop exactly.
    const BrokenCase cases[] = {
        {"no shot spawn", R"(,
    {"name": "Shot spawn", "parent": "Pivot", "position": [0, 0.5, 1]})",
         "", "t.template.json: kind \"troop\" needs a part named \"Shot spawn\""},
        {"no collider", R"("collider": {"shape": "box", "size": [1, 2, 1], "trigger": true},)", "",
         "t.template.json: kind \"troop\" needs field \"collider\""},
        {"a unit's number", R"("name": "Test troop",)", R"("name": "Test troop", "damage": 3,)",
         "t.template.json: field \"damage\" is not used by kind \"troop\""},
    };
    for (const BrokenCase& c : cases) {
        jsondata::Result<ObjectTemplate> broken = Parse(Replaced(kTroop, c.from, c.to));
        EXPECT_FALSE(broken.ok()) << c.what;
        EXPECT_EQ(broken.error, c.message) << c.what;
    }
    // The same model turning on a part of another name has no pivot.
    std::string turret = kTroop;
    // The parent fields are renamed along with the part, since a parent that names no listed part
    // is refused with another message. The quotes count towards the 7 characters replaced, and
    // "Turret" does not contain the pattern, so the loop ends.
    for (std::size_t at; (at = turret.find("\"Pivot\"")) != std::string::npos;)
        turret.replace(at, 7, "\"Turret\"");
    EXPECT_EQ(Parse(turret).error, "t.template.json: kind \"troop\" needs a part named \"Pivot\"");
}

// Takes one path through three states in turn: no file, a damaged file and a good one, each write
// replacing the last. Messages and sourcePath must carry the path exactly as it was passed in.
TEST_F(TemplateFiles, AFileIsNamedInItsMessages) {
    const std::string path = (dir_ / "goblin.template.json").string();
    auto missing = LoadObjectTemplate(path, animations());
    EXPECT_EQ(missing.error, path + ": cannot open the file");

    Write(path, Replaced(kFull, R"("tag": "Enemy")", R"("tag": "Goblin")"));
    auto damaged = LoadObjectTemplate(path, animations());
    EXPECT_FALSE(damaged.ok());
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. The list of known tags that follows in the message is left to the table of damaged
    // templates.
    EXPECT_EQ(damaged.error.rfind(path + ": unknown tag \"Goblin\"", 0), 0u) << damaged.error;

    Write(path, kFull);
    auto loaded = LoadObjectTemplate(path, animations());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value->sourcePath, path);
}

// ---------------------------------------------------------------- the shipped files

struct Shipped {
    // The file's bare name, as TemplateDataPath takes it; the folder and the ending are not part
    // of it.
    const char* file;
    TemplateKind kind;
    const char* tag;
    int layer;
};
// The rows stand in the same order as kShippedTemplates, because the two are compared index by
// index. A new template needs its row at the same place in both. Layer 0 is Default.
const Shipped kShipped[] = {
    {"enemy_1", TemplateKind::Enemy, tags::kEnemy, layers::kEnemies},
    {"enemy_2", TemplateKind::Enemy, tags::kEnemy, layers::kEnemies},
    {"scarecrow", TemplateKind::Scarecrow, "Untagged", 0},
    {"spikes", TemplateKind::Spikes, "Untagged", 0},
    {"stone", TemplateKind::Stone, tags::kStone, 0},
    {"hero", TemplateKind::Hero, "Untagged", 0},
    {"small_explosion", TemplateKind::Effect, "Untagged", 0},
    {"ground_explosion", TemplateKind::Effect, "Untagged", 0},
    {"death_puff", TemplateKind::Effect, "Untagged", 0},
    {"crater", TemplateKind::Crater, "Untagged", 0},
    {"arrow", TemplateKind::Projectile, tags::kArrow, 0},
    {"ballista_arrow", TemplateKind::Projectile, tags::kArrow, 0},
    {"airstrike_rock", TemplateKind::Projectile, "Untagged", 0},
    {"cannon_ball", TemplateKind::Projectile, "Untagged", 0},
    {"bomb", TemplateKind::Projectile, "Untagged", 0},
    {"archer", TemplateKind::Troop, "Untagged", layers::kIgnoreRaycast},
    {"ballista", TemplateKind::Troop, "Untagged", layers::kIgnoreRaycast},
    {"cannon", TemplateKind::Troop, "Untagged", layers::kIgnoreRaycast},
    {"catapult", TemplateKind::Troop, "Untagged", layers::kIgnoreRaycast},
    {"bomber", TemplateKind::Troop, "Untagged", layers::kIgnoreRaycast},
    {"catapult_stone", TemplateKind::Projectile, tags::kStone, 0},
};

TEST(ShippedTemplates, EveryShippedFileLoadsAsItsKind) {
    // The loop indexes both arrays with one counter, so unequal lengths have to stop the test
    // here, before it reads past the end of the shorter one.
    ASSERT_EQ(std::size(kShipped), std::size(kShippedTemplates));
    for (std::size_t i = 0; i < std::size(kShipped); ++i) {
        const Shipped& s = kShipped[i];
        EXPECT_STREQ(kShippedTemplates[i], s.file);
        auto r = LoadObjectTemplate(TemplateDataPath(s.file));
        // ASSERT, because the lines below read the value, which a refused file does not have.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.value->kind, s.kind) << s.file;
        EXPECT_EQ(r.value->tag, s.tag) << s.file;
        EXPECT_EQ(r.value->layer, s.layer) << s.file;
    }
}

// Pins what the loader leaves open. The full test template is an enemy with a trigger collider and
// it loads, so nothing but this case would notice a shipped enemy that had become a trigger.
TEST(ShippedTemplates, EnemiesWalkFightAndAnimateTheirParts) {
    for (const char* file : {"enemy_1", "enemy_2"}) {
        auto r = LoadObjectTemplate(TemplateDataPath(file));
        ASSERT_TRUE(r.ok()) << r.error;
        const ObjectTemplate& t = *r.value;
        ASSERT_TRUE(t.agent) << file;
        EXPECT_GT(t.agent->radius, 0) << file;
        // An absent number counts as 0 and fails the comparison, instead of being read from an
        // empty optional.
        EXPECT_GT(t.life.value_or(0), 0) << file;
        EXPECT_GT(t.damage.value_or(0), 0) << file;
        ASSERT_TRUE(t.collider) << file;
        EXPECT_FALSE(t.collider->trigger) << file << ": arrows and stones hit the body";
        ASSERT_TRUE(t.rigidbody) << file;
        EXPECT_TRUE(t.rigidbody->kinematic) << file << ": moved by its agent, not by physics";
        ASSERT_TRUE(t.animator) << file;
        // Looks the state up in the parsed controller itself, so a shipped animation file that
        // loses the state is noticed together with its template.
        EXPECT_TRUE(t.animator->FindState("attack")) << file;
    }
}

TEST(ShippedTemplates, EffectsEndThemselvesAndTheStoneCarves) {
    for (const char* file : {"small_explosion", "ground_explosion", "death_puff"}) {
        auto r = LoadObjectTemplate(TemplateDataPath(file));
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_TRUE(r.value->particles) << file;
        // The flag decides whether the built object gets the component that ends it. Without it,
        // an effect taken from the pool would not switch itself off when its time is up.
        EXPECT_TRUE(r.value->particles->endsItself) << file;
    }
    auto stone = LoadObjectTemplate(TemplateDataPath("stone"));
    ASSERT_TRUE(stone.ok()) << stone.error;
    // A section left out of the file reads as an empty optional, so this asks only whether the
    // stone has an obstacle. That the built obstacle carves is checked with the prefabs.
    EXPECT_TRUE(stone.value->obstacle);
    EXPECT_GT(stone.value->life.value_or(0), 0);
    auto spikes = LoadObjectTemplate(TemplateDataPath("spikes"));
    ASSERT_TRUE(spikes.ok()) << spikes.error;
    ASSERT_TRUE(spikes.value->collider);
    EXPECT_TRUE(spikes.value->collider->trigger) << "enemies walk into the trap";
}

// ---------------------------------------------------------------- prefabs

class TemplatePrefabs : public EngineTest {
protected:
    // As a member it is made before SetUp and removed after TearDown, so the controller files are
    // there for as long as the engine is.
    TempFolder folder;

    // Gives the shared, read-only form that MakePrefab takes. A refusal is reported here with its
    // text and comes back as null, so a case that reads the template itself has to check the
    // pointer first.
    std::shared_ptr<const ObjectTemplate> Template(const std::string& text) {
        auto r = ParseObjectTemplate(text, "t.template.json", folder.animations.string());
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? std::make_shared<const ObjectTemplate>(std::move(*r.value)) : nullptr;
    }
    // Looks at direct children only, so finding a part also proves what it hangs from: a barrel
    // attached to the root by mistake would not be found under the pivot. Null when no child has
    // the name.
    static GameObject* Child(GameObject* root, const std::string& name) {
        for (Transform* t : root->transform().children())
            if (t->gameObject()->name() == name) return t->gameObject();
        return nullptr;
    }
};

TEST_F(TemplatePrefabs, APrefabBuildsTheDescribedComponentsWithTheirValues) {
    auto t = Template(kFull);
    ASSERT_TRUE(t);
    GameObject* o = Instantiate(MakePrefab(t), {3, 0, 4});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "Test enemy");
    EXPECT_TRUE(o->CompareTag(tags::kEnemy));
    EXPECT_EQ(o->layer(), layers::kEnemies);
    EXPECT_EQ(o->transform().localScale, (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(o->transform().position(), (Vec3{3, 0, 4}));

    auto* capsule = o->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // Asking for the base class counts colliders of every shape, so a second one of another shape
    // would show up too.
    EXPECT_EQ(o->GetComponents<Collider>().size(), 1u);
    EXPECT_EQ(capsule->radius, 0.4f);
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->center, (Vec3{0, 0.9f, 0}));
    EXPECT_TRUE(capsule->isTrigger);

    auto* body = o->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);

    auto* agent = o->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->radius, 0.7f);
    EXPECT_EQ(agent->speed, 2.5f);
    EXPECT_EQ(agent->stoppingDistance, 4);
    EXPECT_EQ(o->GetComponent<NavMeshObstacle>(), nullptr);

    auto* filter = o->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->mesh);
    EXPECT_EQ(filter->mesh->name, "test_body");
    auto* renderer = o->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material->GetColor("_BaseColor"), (Color{0.5f, 0.25f, 1, 1}));

    auto* particles = o->GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->duration, 0.75f);
    EXPECT_FALSE(particles->loop);
    // No step has run yet, so the particles must already be playing when the build ends.
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(o->GetComponent<SelfEndingEffect>(), nullptr) << "only when it ends itself";

    auto* animator = o->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Compares identity, not content: the animator uses the very controller that was read with the
    // template.
    EXPECT_EQ(animator->controller, t->animator);
    EXPECT_EQ(animator->GetCurrentStateName(), "idle");

    ASSERT_EQ(o->transform().children().size(), 2u);
    GameObject* arm = Child(o, "arm");
    ASSERT_NE(arm, nullptr);
    // The local position is the offset from the file. The root's scale of 1.5 and its place at (3,
    // 0, 4) act on the world position only.
    EXPECT_EQ(arm->transform().localPosition, (Vec3{0.5f, 1, 0}));
    // The file names a layer for the root alone, and the parts take it over.
    EXPECT_EQ(arm->layer(), layers::kEnemies);
    ASSERT_NE(arm->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(arm->GetComponent<MeshFilter>()->mesh->name, "test_arm");
    EXPECT_EQ(arm->GetComponent<MeshRenderer>()->material->GetColor("_BaseColor"),
              (Color{1, 0, 0, 0.5f}));
    GameObject* leg = Child(o, "leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->GetComponent<MeshRenderer>(), nullptr) << "a part without a model";
}

TEST_F(TemplatePrefabs, EveryShapeBecomesItsComponent) {
    // OBSTACLE and COLLIDER stand unquoted, so this is JSON only once both are filled in. The
    // capitals keep them apart from the field names "obstacle" and "collider", which would
    // otherwise count as second occurrences in Replaced.
    const std::string plain = R"({"version": 1, "kind": "stone", "name": "S", "tag": "Stone",
                                  "layer": 0, "life": 5, "obstacle": OBSTACLE, "collider": COLLIDER})";
    auto with = [&](const std::string& obstacle, const std::string& collider) {
        return Replaced(Replaced(plain, "OBSTACLE", obstacle), "COLLIDER", collider);
    };
    {
        // The trailing parentheses call the prefab directly, which builds one object without
        // placing it. The obstacle has a center and the collider has none, so the two sections
        // cannot be mixed up unnoticed.
        GameObject* o = MakePrefab(
            Template(with(R"({"shape": "box", "size": [2, 3, 4], "center": [0, 1.5, 0]})",
                          R"({"shape": "box", "size": [2, 3, 4]})")))();
        auto* box = o->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size, (Vec3{2, 3, 4}));
        EXPECT_FALSE(box->isTrigger);
        auto* obstacle = o->GetComponent<NavMeshObstacle>();
        ASSERT_NE(obstacle, nullptr);
        EXPECT_EQ(obstacle->shape, NavMeshObstacle::Shape::Box);
        EXPECT_EQ(obstacle->size, (Vec3{2, 3, 4}));
        EXPECT_EQ(obstacle->center, (Vec3{0, 1.5f, 0}));
        // The text above says nothing about carving; a built obstacle has it switched on
        // regardless.
        EXPECT_TRUE(obstacle->carving);
        EXPECT_EQ(o->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(o->GetComponent<NavMeshAgent>(), nullptr);
    }
    {
        // Cylinder is a shape for obstacles only, while colliders know box, sphere and capsule, so
        // the two sections differ in shape as well as in size here.
        GameObject* o =
            MakePrefab(Template(with(R"({"shape": "cylinder", "radius": 1.25, "height": 3})",
                                     R"({"shape": "sphere", "radius": 0.75, "trigger": true})")))();
        auto* sphere = o->GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->radius, 0.75f);
        EXPECT_TRUE(sphere->isTrigger);
        auto* obstacle = o->GetComponent<NavMeshObstacle>();
        ASSERT_NE(obstacle, nullptr);
        EXPECT_EQ(obstacle->shape, NavMeshObstacle::Shape::Cylinder);
        EXPECT_EQ(obstacle->radius, 1.25f);
        EXPECT_EQ(obstacle->height, 3);
    }
}

// What the game's components see when they wake on a built object.
struct Probe : Component {
    // Static, because the test reads the results without holding a probe. The count runs on for
    // the whole process, so a case sets it to 0 first; the two flags keep what the latest Awake
    // saw.
    static inline int awoken = 0;
    static inline bool sawAnimator = false;
    static inline bool sawParts = false;
    void Awake() override {
        ++awoken;
        sawAnimator = GetComponent<Animator>() != nullptr;
        // Two is the number of parts in kFull, arm and leg, so the probe fits objects built from
        // that template only.
        sawParts = transform().children().size() == 2;
    }
};

TEST_F(TemplatePrefabs, TheGameAttachesItsComponentsPerKindBeforeAnythingWakes) {
    Probe::awoken = 0;
    auto t = Template(kFull);
    int calls = 0;
    // Starts as a kind that kFull does not have, so the later comparison with Enemy passes only if
    // the callback has set it.
    TemplateKind seen = TemplateKind::Crater;
    Prefab prefab = MakePrefab(t, [&](GameObject& root, const ObjectTemplate& source) {
        ++calls;
        seen = source.kind;
        // The count is taken around AddComponent alone. If it stays the same, Awake has been put
        // off, and a component attached here can count on the animator and the parts being there
        // when it wakes.
        const int before = Probe::awoken;
        root.AddComponent<Probe>();
        EXPECT_EQ(Probe::awoken, before) << "the prefab's build is still open";
    });
    GameObject* a = prefab();
    EXPECT_EQ(Probe::awoken, 1) << "woken when the prefab's build closed";
    GameObject* b = prefab();
    // The callback runs once for each object built, not once for each prefab, so state kept inside
    // it is shared by all copies.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, TemplateKind::Enemy);
    EXPECT_EQ(Probe::awoken, 2);
    EXPECT_TRUE(Probe::sawAnimator);
    EXPECT_TRUE(Probe::sawParts);
    ASSERT_NE(a->GetComponent<Probe>(), nullptr);
    ASSERT_NE(b->GetComponent<Probe>(), nullptr);
    // Copies share their models and materials.
    EXPECT_EQ(a->GetComponent<MeshFilter>()->mesh, b->GetComponent<MeshFilter>()->mesh);
    // Pointer equality: a change made to this material through one copy shows on the other as
    // well.
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->material, b->GetComponent<MeshRenderer>()->material);
    EXPECT_NE(a, b);
}

TEST_F(TemplatePrefabs, PartsHangFromTheirParentsAndTurnWithThem) {
    auto t = Template(kTroop);
    ASSERT_TRUE(t);
    GameObject* o = Instantiate(MakePrefab(t), {10, 0, 0});
    ASSERT_NE(o, nullptr);
    GameObject* pivot = Child(o, "Pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(o->transform().childCount(), 1);  // everything else is on the pivot
    GameObject* barrel = Child(pivot, "Barrel");
    ASSERT_NE(barrel, nullptr);
    GameObject* flag = Child(barrel, "Flag");
    ASSERT_NE(flag, nullptr);
    // The offsets add up along the chain: 1 for the pivot, 0.5 for the barrel and 0.25 for the
    // flag give a height of 1.75 above the root at x = 10. A distance with a tolerance is used
    // because the chained transforms can leave rounding errors.
    EXPECT_NEAR(glm::distance(flag->transform().position(), Vec3{10, 1.75f, 0}), 0, 1e-5f);
    GameObject* spawn = Child(pivot, "Shot spawn");
    ASSERT_NE(spawn, nullptr);
    // A quarter turn of the pivot carries the shot spawn from +z to +x.
    pivot->transform().SetRotation(AngleAxis(90, kUp));
    // From the pivot at (10, 1, 0) the spawn lies at (0, 0.5, 1). The turn about the up axis makes
    // that (1, 0.5, 0), so it ends at (11, 1.5, 0). The height stays as it was.
    EXPECT_NEAR(glm::distance(spawn->transform().position(), Vec3{11, 1.5f, 0}), 0, 1e-5f);
    EXPECT_NE(barrel->GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(TemplatePrefabs, EveryShippedTemplateBuildsQuietly) {
    // Capturing starts before the first load, so messages from reading, building and the steps at
    // the end are all counted.
    LogCapture log;
    for (const char* name : kShippedTemplates) {
        auto r = LoadObjectTemplate(TemplateDataPath(name));
        ASSERT_TRUE(r.ok()) << r.error;
        auto t = std::make_shared<const ObjectTemplate>(std::move(*r.value));
        GameObject* o = Instantiate(MakePrefab(t));
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->name(), t->name);
        // Only parts without a parent become children of the root. A troop laid out like kTroop
        // has four parts but a single child there.
        const auto onRoot = std::count_if(t->parts.begin(), t->parts.end(),
                                          [](const PartTemplate& p) { return p.parent.empty(); });
        EXPECT_EQ(o->transform().children().size(), std::size_t(onRoot)) << name;
        // Comparing the two truth values checks both directions: the component is there when the
        // template has the section, and absent when it has not. The next two lines do the same.
        EXPECT_EQ(o->GetComponent<NavMeshAgent>() != nullptr, t->agent.has_value()) << name;
        EXPECT_EQ(o->GetComponent<NavMeshObstacle>() != nullptr, t->obstacle.has_value()) << name;
        EXPECT_EQ(o->GetComponent<Animator>() != nullptr, t->animator != nullptr) << name;
    }
    // All the built objects are in the scene together for these frames, so complaints that come
    // only with the first updates are caught too.
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TemplatePrefabs, TheShippedDeathPuffGoesBackToThePoolByItself) {
    auto r = LoadObjectTemplate(TemplateDataPath("death_puff"));
    ASSERT_TRUE(r.ok()) << r.error;
    auto t = std::make_shared<const ObjectTemplate>(std::move(*r.value));
    LogCapture quiet;  // the pool says once for each other kind that it has no template
    PoolingSystem* pool = nullptr;
    {
        // The pool must have its prefab before it wakes. The open scope puts waking off until the
        // closing brace; without it the component could wake as soon as it is added, with the
        // field still empty.
        BuildScope scope;
        pool = GameObject::Create("Pool")->AddComponent<PoolingSystem>();
        pool->objectToPool_ParticlesDeath = MakePrefab(t);
    }
    Step();
    // The pool has made three puffs ahead by now. The size is asserted because the first entry is
    // read below.
    ASSERT_EQ(pool->pooled_ParticlesDeath.size(), 3u);
    GameObject* puff = pool->InstantiateParticlesDeath({2, 0, 2});
    // Handing out an object made in advance, rather than building a new one, is what makes the
    // later comparison meaningful.
    EXPECT_EQ(puff, pool->pooled_ParticlesDeath[0].get());
    EXPECT_TRUE(puff->GetComponent<ParticleSystem>()->isPlaying());
    // The extra tenth of a second takes the clock safely past the end, so the result does not hang
    // on which frame the duration falls in.
    StepSeconds(t->particles->duration + 0.1f);
    EXPECT_FALSE(puff->activeSelf());
    // Getting the same puff again shows that it counts as free; one still in use would have been
    // passed over for another of the three.
    EXPECT_EQ(pool->InstantiateParticlesDeath({0, 0, 0}), puff);
}

}  // namespace
}  // namespace ww::test
