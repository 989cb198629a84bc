/*
 * Checks keyframe sampling against values worked out by hand. The JSON in kPoses is the shared
 * input: ControllerFrom builds a controller from it, and the clip tests fetch a clip by name and
 * sample it at a given time without stepping the engine. The last test steps an Animator instead
 * and looks at the pose at its play head, so it also covers the default state, Play and the loop
 * wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "animation_test_support.h"
#include "platform/animation/animation.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using test::ControllerFrom;

// "once" (2 s, held at both ends) and "cycle" (1 s loop whose keys at 0.25
// and 0.75 s blend round through the wrap), one part "p" each.
constexpr std::string_view kPoses = R"({"version": 1, "defaultState": "once",
  "clips": [
    {"name": "once", "length": 2.0, "parts": {"p": [
      {"time": 0.0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
      {"time": 1.0, "position": [2, 4, -2], "rotation": [0, 90, 0], "scale": [3, 1, 1]},
      {"time": 2.0, "position": [2, 0, 0], "rotation": [0, 90, 0]}]}},
    {"name": "cycle", "length": 1.0, "loop": true, "parts": {
      "p": [
        {"time": 0.25, "position": [0, 0, 0], "rotation": [0, 0, 0]},
        {"time": 0.75, "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]}],
      "still": [{"time": 0.5, "position": [0, 3, 0], "rotation": [30, 0, 0]}]}}],
  "states": [{"name": "once", "clip": "once"}, {"name": "cycle", "clip": "cycle"}]})";

struct PoseCase {
    const char* clip;
    double time;
    Vec3 position;
    float yawDegrees;
    // Also the expected y scale in "cycle", whose second key scales evenly.
    float scaleX;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as "cycle at 0.875"
// rather than as raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.clip << " at " << c.time;
}

class PoseSampleTest : public ::testing::TestWithParam<PoseCase> {};

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions the bound lets through a difference of about half a degree.
void ExpectRotation(const Quat& got, const Quat& want) {
    EXPECT_GT(std::abs(glm::dot(got, want)), 0.99999f)
        << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ")";
}

TEST_P(PoseSampleTest, MatchesTheHandWorkedValue) {
    const PoseCase& c = GetParam();
    auto controller = ControllerFrom(kPoses);
    const AnimationClip* clip = controller->FindClip(c.clip);
    ASSERT_NE(clip, nullptr);
    AnimationPose pose = clip->Sample(c.time);
    ASSERT_TRUE(pose.count("p"));
    const PartTransform& p = pose.at("p");
    EXPECT_NEAR(p.localPosition.x, c.position.x, 1e-5f);
    EXPECT_NEAR(p.localPosition.y, c.position.y, 1e-5f);
    EXPECT_NEAR(p.localPosition.z, c.position.z, 1e-5f);
    ExpectRotation(p.localRotation, Euler(0, c.yawDegrees, 0));
    EXPECT_NEAR(p.localScale.x, c.scaleX, 1e-5f);
    // Wrapping one side in std::string compares text, not pointers. "once" stretches x alone, so
    // its y scale must stay 1.
    EXPECT_NEAR(p.localScale.y, c.clip == std::string("cycle") ? c.scaleX : 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Clips, PoseSampleTest,
                         ::testing::Values(
                             // Between keys: a quarter of the way and the middle.
                             PoseCase{"once", 0.25, {0.5f, 1, -0.5f}, 22.5f, 1.5f},
                             PoseCase{"once", 0.5, {1, 2, -1}, 45, 2},
                             PoseCase{"once", 1.0, {2, 4, -2}, 90, 3},
                             PoseCase{"once", 1.5, {2, 2, -1}, 90, 2},
                             // Held before the first and after the last key.
                             PoseCase{"once", -1.0, {0, 0, 0}, 0, 1},
                             PoseCase{"once", 2.0, {2, 0, 0}, 90, 1},
                             PoseCase{"once", 7.0, {2, 0, 0}, 90, 1},
                             // A loop: between its keys, then from the last key round to the first.
                             PoseCase{"cycle", 0.5, {0.5f, 0, 0}, 45, 1.5f},
                             PoseCase{"cycle", 0.875, {0.75f, 0, 0}, 67.5f, 1.75f},
                             PoseCase{"cycle", 0.0, {0.5f, 0, 0}, 45, 1.5f},
                             PoseCase{"cycle", 0.125, {0.25f, 0, 0}, 22.5f, 1.25f},
                             PoseCase{"cycle", 1.0, {0.5f, 0, 0}, 45, 1.5f},
                             PoseCase{"cycle", 3.125, {0.25f, 0, 0}, 22.5f, 1.25f},
                             PoseCase{"cycle", -0.25, {1, 0, 0}, 90, 2}));

TEST(PoseSample, ASingleKeyHoldsEverywhere) {
    auto controller = ControllerFrom(kPoses);
    const AnimationClip* clip = controller->FindClip("cycle");
    ASSERT_NE(clip, nullptr);
    // Times on both sides of the key at 0.5, and one several loops on.
    for (double t : {0.0, 0.2, 0.5, 0.9, 4.4}) {
        const PartTransform p = clip->Sample(t).at("still");
        EXPECT_NEAR(p.localPosition.y, 3, 1e-6f);
        ExpectRotation(p.localRotation, Euler(30, 0, 0));
    }
}

class AnimatorPoseTest : public test::EngineTest {};

TEST_F(AnimatorPoseTest, TheAnimatorPosesAtItsPlayHead) {
    Animator* a = GameObject::Create("unit")->AddComponent<Animator>();
    a->controller = ControllerFrom(kPoses);
    // No Play call comes first: the default state starts by itself.
    Step(25, 0.02f);  // 0.5 s into "once"
    AnimationPose pose = a->SamplePose();
    EXPECT_NEAR(pose.at("p").localPosition.y, 2, 1e-4f);
    a->Play("cycle");
    // Play starts "cycle" from zero, so this is (0.88 - 0.75) / 0.5 = 0.26 of the way back to the
    // first key: x = 0.74.
    Step(44, 0.02f);  // 0.88 s
    pose = a->SamplePose();
    EXPECT_EQ(pose.size(), 2u);
    EXPECT_NEAR(pose.at("p").localPosition.x, 0.74f, 1e-4f);
    // (0.08 + 0.25) / 0.5 = 0.66 of the way back, so x = 0.34.
    Step(10, 0.02f);  // 1.08 s: wrapped to 0.08
    EXPECT_NEAR(a->SamplePose().at("p").localPosition.x, 0.34f, 1e-4f);
}

}  // namespace
}  // namespace ww
