/*
 * Checks that controller text is parsed into clips, states and triggers, that broken input is
 * refused with an exact message, and that the shipped controllers play as the game needs. The
 * parser tests work on text alone: one good document is loaded as it stands, then loaded again
 * with one fragment damaged per case. The file tests go through the loader, first with bad paths
 * and a temporary file, then with shipped data. The last three tests attach a shipped controller
 * to an animator, step frames and compare the recorded events, in order, with the expected list.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "animation_test_support.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// A valid file; each damaged case replaces one fragment of it.
constexpr std::string_view kGood = R"({"version": 1, "defaultState": "idle",
 "clips": [
  {"name": "idle", "length": 1.0, "loop": true,
   "events": [{"time": 0.5, "method": "Attack"}],
   "parts": {"arm": [{"time": 0.0, "position": [0, 1, 0], "rotation": [0, 0, 0]},
                     {"time": 0.5, "position": [0, 2, 0], "rotation": [90, 0, 0], "scale": [1, 1, 1]}]}},
  {"name": "shot", "length": 1.2}
 ],
 "states": [{"name": "idle", "clip": "idle"}, {"name": "shot", "clip": "shot", "next": "idle"}],
 "triggers": [{"name": "Go", "from": "idle", "to": "shot"}]})";

// The damaged cases rest on this test: if the undamaged text were refused, a refusal there would
// say nothing about the fragment that was replaced. It also pins the defaults, since the "shot"
// clip leaves out "loop" and the event leaves out its argument.
TEST(AnimationData, TheBaseFileLoads) {
    auto r = ParseAnimatorController(kGood, "bad.animation.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const AnimatorController& c = *r.value;
    EXPECT_EQ(c.sourcePath, "bad.animation.json");
    EXPECT_EQ(c.defaultState, "idle");
    ASSERT_EQ(c.clips.size(), 2u);
    const AnimationClip& idle = c.clips[0];
    EXPECT_TRUE(idle.loop);
    EXPECT_FALSE(c.clips[1].loop);
    ASSERT_EQ(idle.events.size(), 1u);
    EXPECT_EQ(idle.events[0].method, "Attack");
    EXPECT_EQ(idle.events[0].argument, "");
    ASSERT_EQ(idle.parts.at("arm").keys.size(), 2u);
    const PartKey& k = idle.parts.at("arm").keys[1];
    EXPECT_FLOAT_EQ(k.time, 0.5f);
    EXPECT_FLOAT_EQ(k.transform.localPosition.y, 2);
    // A quaternion and its negation are the same rotation, so the dot product of two equal
    // rotations may be 1 or -1. Taking the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(k.transform.localRotation, Euler(90, 0, 0))), 0.99999f);
    EXPECT_EQ(c.FindState("shot")->next, "idle");
    EXPECT_EQ(c.FindTransition("Go", "idle")->to, "shot");
    // The transition starts from "idle" only, so a lookup from "shot" has to come back null rather
    // than fall back to the one that exists.
    EXPECT_EQ(c.FindTransition("Go", "shot"), nullptr);
}

// One edit to the good text and the full error it must cause. `find` has to occur in the text, and
// where it occurs more than once only the first occurrence is replaced.
struct DamagedCase {
    const char* find;
    const char* replace;
    const char* message;
};

// Named by its message: the default printing of the case's pointers would
// change the test's name from run to run. Only plain characters, as test
// runners split names on some punctuation.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    // The cast matters because `std::isalnum` is undefined for negative values, which a plain
    // `char` can hold. Anything but letters, digits and spaces becomes an underscore, so
    // "clips[0]: time" prints as "clips_0__ time".
    for (const char* p = c.message; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) || *p == ' ' ? *p : '_');
}

class DamagedAnimationData : public ::testing::TestWithParam<DamagedCase> {};

// Works on a fresh copy of the good text each time, so no case sees the damage done by another.
TEST_P(DamagedAnimationData, IsRefusedWithItsMessage) {
    const DamagedCase& c = GetParam();
    std::string text(kGood);
    const std::size_t at = text.find(c.find);
    // Stops the case when the fragment is no longer in the good text. Going on would make
    // `replace` throw for a position past the end, and the printed fragment shows which case needs
    // updating.
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string_view(c.find).size(), c.replace);
    auto r = ParseAnimatorController(text, "bad.animation.json");
    EXPECT_FALSE(r.ok());
    // The whole message is compared, including the path in front and the index of the bad element,
    // so rewording an error in the parser means changing the table below.
    EXPECT_EQ(r.error, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAnimationData,
    ::testing::Values(
        DamagedCase{R"("loop": true,)", R"("loop": true)",
                    "bad.animation.json: not valid JSON: parse error at line 4, column 11: syntax "
                    "error while parsing object - unexpected string literal; expected '}'"},
        DamagedCase{R"("clip": "shot")", R"("clip": "atack")",
                    R"(bad.animation.json: states[1]: unknown clip "atack")"},
        DamagedCase{R"("to": "shot")", R"("to": "Trow")",
                    R"(bad.animation.json: triggers[0]: unknown state "Trow" in field "to")"},
        DamagedCase{R"("from": "idle")", R"("from": "Idel")",
                    R"(bad.animation.json: triggers[0]: unknown state "Idel" in field "from")"},
        DamagedCase{R"("triggers": [{"name": "Go", "from": "idle", "to": "shot"}])",
                    R"("triggers": [{"name": "Go", "from": "idle", "to": "shot"},
                                    {"name": "Go", "from": "idle", "to": "idle"}])",
                    R"(bad.animation.json: triggers[1]: duplicate trigger "Go" from "idle")"},
        DamagedCase{
            R"({"time": 0.5, "method": "Attack"})", R"({"time": 1.5, "method": "Attack"})",
            "bad.animation.json: clips[0].events[0]: time 1.5 is outside the clip (0 to 1)"},
        DamagedCase{
            R"({"time": 0.5, "method": "Attack"})", R"({"time": -0.1, "method": "Attack"})",
            "bad.animation.json: clips[0].events[0]: time -0.1 is outside the clip (0 to 1)"},
        DamagedCase{R"("method": "Attack")", R"("method": "")",
                    R"(bad.animation.json: clips[0].events[0]: field "method" is empty)"},
        DamagedCase{R"({"name": "shot", "length": 1.2})",
                    R"({"name": "shot", "length": 1.2, "events": [{"time": 0.3}]})",
                    R"(bad.animation.json: clips[1].events[0]: missing field "method")"},
        DamagedCase{R"("length": 1.2)", R"("length": -1)",
                    R"(bad.animation.json: clips[1]: field "length" must be above 0)"},
        DamagedCase{R"("length": 1.2)", R"("length": 0)",
                    R"(bad.animation.json: clips[1]: field "length" must be above 0)"},
        DamagedCase{R"("length": 1.0)", R"("length": 1e39)",
                    R"(bad.animation.json: clips[0]: field "length" is out of range)"},
        DamagedCase{R"({"time": 0.5, "position": [0, 2, 0])",
                    R"({"time": 0.0, "position": [0, 2, 0])",
                    "bad.animation.json: clips[0].parts.arm[1]: time 0 is not after the key "
                    "before it (0)"},
        DamagedCase{R"({"time": 0.0, "position": [0, 1, 0])",
                    R"({"time": 0.7, "position": [0, 1, 0])",
                    "bad.animation.json: clips[0].parts.arm[1]: time 0.5 is not after the key "
                    "before it (0.7)"},
        DamagedCase{R"({"time": 0.5, "position": [0, 2, 0])",
                    R"({"time": 1.25, "position": [0, 2, 0])",
                    "bad.animation.json: clips[0].parts.arm[1]: time 1.25 is outside the clip (0 "
                    "to 1)"},
        DamagedCase{
            R"("position": [0, 1, 0])", R"("position": [0, 1e39, 0])",
            R"(bad.animation.json: clips[0].parts.arm[0]: field "position" is out of range)"},
        DamagedCase{R"("position": [0, 1, 0])", R"("position": [0, 1e400, 0])",
                    "bad.animation.json: cannot be read as JSON: number overflow parsing '1e400'"},
        DamagedCase{R"("rotation": [90, 0, 0])", R"("rotation": [90, 0])",
                    "bad.animation.json: clips[0].parts.arm[1]: field \"rotation\" must be an "
                    "array of 3 numbers, not an array"},
        DamagedCase{R"("parts": {)", R"("parts": {"leg": [], )",
                    "bad.animation.json: clips[0].parts.leg: needs at least one key"},
        DamagedCase{R"("parts": {)", R"("parts": {"leg": {}, )",
                    "bad.animation.json: clips[0].parts.leg: must be an array of keys, not an "
                    "object"},
        DamagedCase{R"("loop": true)", R"("lop": true)",
                    R"(bad.animation.json: clips[0]: unknown field "lop")"},
        DamagedCase{R"({"name": "shot", "clip": "shot", "next": "idle"})",
                    R"({"name": "shot", "clip": "shot", "next": "nowhere"})",
                    R"(bad.animation.json: states[1]: unknown state "nowhere" in field "next")"},
        DamagedCase{R"({"name": "idle", "clip": "idle"})",
                    R"({"name": "idle", "clip": "idle", "next": "shot"})",
                    "bad.animation.json: states[0]: field \"next\" needs a clip that does not "
                    "loop (\"idle\" loops)"},
        DamagedCase{R"({"name": "shot", "clip": "shot", "next": "idle"})",
                    R"({"name": "idle", "clip": "shot"})",
                    R"(bad.animation.json: states[1]: duplicate state "idle")"},
        DamagedCase{R"({"name": "shot", "clip": "shot", "next": "idle"})",
                    R"({"name": "shot", "clip": "shot", "speed": -1})",
                    R"(bad.animation.json: states[1]: field "speed" must be 0 or above)"},
        DamagedCase{R"({"name": "shot", "length": 1.2})", R"({"name": "idle", "length": 1.2})",
                    R"(bad.animation.json: clips[1]: duplicate clip "idle")"},
        DamagedCase{R"("defaultState": "idle")", R"("defaultState": "walk")",
                    R"(bad.animation.json: unknown state "walk" in field "defaultState")"},
        DamagedCase{R"("version": 1)", R"("version": 2)",
                    "bad.animation.json: unsupported version 2 (this game reads 1)"}));

class AnimationFiles : public test::EngineTest {};

// A folder exists but has no text to read, so it must get its own message instead of the one for a
// missing file.
TEST_F(AnimationFiles, AMissingFileOrAFolderIsRefused) {
    const std::string missing = AnimationDataDir() + "/no_such.animation.json";
    auto r = LoadAnimatorController(missing);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, missing + ": cannot open the file");
    auto folder = LoadAnimatorController(AnimationDataDir());
    EXPECT_EQ(folder.error, AnimationDataDir() + ": cannot be read as a file (it is a folder)");
}

// The length of -2 is deliberate: the error can only name clips[0] if the contents reached the
// parser, and it must start with the path that was loaded.
TEST_F(AnimationFiles, AFileOnDiskIsReadLikeItsText) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "wallwatch_anim_test.animation.json";
    {
        // The inner block closes the stream before loading. Without it the text could still sit in
        // the stream's buffer and the loader would find an empty file.
        std::ofstream out(path);
        out << R"({"version": 1, "defaultState": "a", "clips": [{"name": "c", "length": -2}],
                   "states": [{"name": "a", "clip": "c"}]})";
    }
    auto r = LoadAnimatorController(path.string());
    EXPECT_EQ(r.error, path.string() + R"(: clips[0]: field "length" must be above 0)");
    std::filesystem::remove(path);
}

// Loads a shipped controller by name and never returns null: a failed load is recorded as a test
// failure and yields an empty controller. `ADD_FAILURE` is used because the fatal `ASSERT_` macros
// only work in functions returning void.
std::shared_ptr<const AnimatorController> Shipped(const std::string& name) {
    auto r = LoadAnimatorController(AnimationDataPath(name));
    if (!r) {
        ADD_FAILURE() << r.error;
        return std::make_shared<const AnimatorController>();
    }
    // Every key of every part must keep a positive scale on all three axes; zero would flatten the
    // part and a negative value would mirror it.
    for (const AnimationClip& clip : r.value->clips)
        for (const auto& [part, track] : clip.parts)
            for (const PartKey& k : track.keys)
                EXPECT_TRUE(k.transform.localScale.x > 0 && k.transform.localScale.y > 0 &&
                            k.transform.localScale.z > 0)
                    << name << " " << clip.name << " " << part;
    return std::make_shared<const AnimatorController>(std::move(*r.value));
}

TEST_F(AnimationFiles, TheEnemyAttackCallsAttackOnceABlow) {
    auto c = Shipped("enemy");
    for (const char* s : {"idle", "walk", "attack"}) EXPECT_NE(c->FindState(s), nullptr) << s;
    EXPECT_EQ(c->defaultState, "idle");
    // A state refers to its clip by name, so reaching the clip takes two lookups: the state first,
    // then the clip it names.
    const AnimationClip* attack = c->FindClip(c->FindState("attack")->clip);
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->length, 1.0f);
    EXPECT_TRUE(attack->loop);
    ASSERT_EQ(attack->events.size(), 1u);
    EXPECT_EQ(attack->events[0].method, "Attack");
    EXPECT_FLOAT_EQ(attack->events[0].time, 0.5f);
    const AnimationClip* walk = c->FindClip(c->FindState("walk")->clip);
    ASSERT_NE(walk, nullptr);
    for (const char* part : {"leg_left", "leg_right", "body"}) EXPECT_TRUE(walk->parts.count(part));

    GameObject* unit = GameObject::Create("enemy");
    std::vector<std::string> log;
    unit->AddComponent<test::EventRecorder>()->log = &log;
    Animator* a = unit->AddComponent<Animator>();
    a->controller = c;
    a->Play("attack");
    // The blow falls at 0.5 s of a 1 s loop. In 190 frames the play head passes 0.5, 1.5 and 2.5 s
    // but not 3.5 s, hence three entries.
    Step(190);  // 3.17 s
    EXPECT_EQ(log, (std::vector<std::string>(3, "enemy:Attack")));
    // The arm is raised before the blow and comes down with it.
    a->Play("attack", 0.3f);
    // Giving a start time moves the play head even though "attack" is already playing. The clip
    // lasts 1 s, so 0.3 is both the fraction and the seconds.
    const float raised = a->SamplePose().at("arm_right").localRotation.x;
    a->Play("attack", 0.8f);
    const float rest = a->SamplePose().at("arm_right").localRotation.x;
    // For a turn about x alone, this component is the sine of half the angle, so a margin of 0.5
    // means at least 60 degrees when the rest pose is unturned. Magnitudes are compared so that
    // the direction of the turn does not matter.
    EXPECT_GT(std::abs(raised), std::abs(rest) + 0.5f);
}

TEST_F(AnimationFiles, TheBallistaShotReleasesOnceAndGoesBackToIdle) {
    auto c = Shipped("ballista");
    GameObject* troop = GameObject::Create("ballista");
    std::vector<std::string> log;
    troop->AddComponent<test::EventRecorder>()->log = &log;
    Animator* a = troop->AddComponent<Animator>();
    a->controller = c;
    // Holds before any frame has been stepped: setting the controller is enough to be in its
    // default state.
    EXPECT_TRUE(a->IsInState("Idle"));
    a->Play("Shot");
    Step(18, 0.02f);  // 0.36 s: the arms are being pulled back
    const AnimationPose pose = a->SamplePose();
    EXPECT_LT(pose.at("carriage").localPosition.z, -0.1f);
    EXPECT_TRUE(log.empty());
    // By now the shot has run out and its state has moved on by itself. The single log entry also
    // shows that the return to "Idle" fires nothing more.
    Step(60, 0.02f);  // 1.56 s
    EXPECT_EQ(log, std::vector<std::string>{"ballista:Shot"});
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimationFiles, TheCatapultThrowLoadsSoundsAndThrowsInOrder) {
    auto c = Shipped("catapult");
    EXPECT_TRUE(c->HasTrigger("Throw"));
    GameObject* troop = GameObject::Create("catapult");
    std::vector<std::string> log;
    troop->AddComponent<test::EventRecorder>()->log = &log;
    Animator* a = troop->AddComponent<Animator>();
    a->controller = c;
    a->SetTrigger("Throw");
    // Setting the trigger does not change the state; the next frame takes the transition and uses
    // the trigger up.
    Step();
    EXPECT_TRUE(a->IsInState("Throw"));
    Step(150);  // 2.5 s
    // Comparing the whole list checks the order and also that no event is repeated or added.
    EXPECT_EQ(log, (std::vector<std::string>{"catapult:LoadRock", "catapult:Event_PlaySound",
                                             "catapult:ThrowRock"}));
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FALSE(a->IsTriggerSet("Throw"));
}

}  // namespace
}  // namespace ww
