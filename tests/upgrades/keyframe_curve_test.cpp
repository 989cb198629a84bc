// The designer curve: checked against a Bezier evaluation of the same
// segments (control points at a third of the tangents), an independent way
// of writing the cubic, and against values worked out by hand.
#include "economy/upgrades/keyframe_curve.h"

#include <gtest/gtest.h>

#include <vector>

namespace ww {
namespace {

// The segment from a to b as a cubic Bezier curve, by de Casteljau's
// construction.
float BezierOracle(const Keyframe& a, const Keyframe& b, float time) {
    const float length = b.time - a.time;
    const float s = (time - a.time) / length;
    float p[4] = {a.value, a.value + a.outTangent * length / 3, b.value - b.inTangent * length / 3,
                  b.value};
    for (int level = 3; level > 0; --level)
        for (int i = 0; i < level; ++i) p[i] = p[i] + (p[i + 1] - p[i]) * s;
    return p[0];
}

const std::vector<Keyframe> kShapes[] = {
    {{0, 0, 0, 10}, {1, 10, 0, -0.4f}, {20, 4, 0, 0}},
    {{1, 5, 0, 0}, {4, 20, 0, 0}},
    {{-2, 3, 1, 2.5f}, {0.5f, -1, -3, 0.25f}, {6, 8, 1.5f, 0}},
};

TEST(KeyframeCurve, MatchesTheBezierFormOfEachSegment) {
    for (const auto& keys : kShapes) {
        KeyframeCurve curve(keys);
        for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
            for (int i = 0; i <= 20; ++i) {
                const float t = keys[k].time + (keys[k + 1].time - keys[k].time) * float(i) / 20;
                EXPECT_NEAR(curve.Evaluate(t), BezierOracle(keys[k], keys[k + 1], t), 1e-4f)
                    << "segment " << k << " at " << t;
            }
        }
    }
}

TEST(KeyframeCurve, HandWorkedValues) {
    // Flat tangents from 5 at 1 to 20 at 4: halfway is the mean, a third of the
    // way is 5 + 15 x (3s^2 - 2s^3) with s = 1/3, i.e. 5 + 15 x 7/27.
    KeyframeCurve flat({{1, 5, 0, 0}, {4, 20, 0, 0}});
    struct Case {
        float time, expected;
    } cases[] = {{1, 5}, {2.5f, 12.5f}, {2, 5 + 15.0f * 7 / 27}, {4, 20}};
    for (const Case& c : cases) EXPECT_NEAR(flat.Evaluate(c.time), c.expected, 1e-4f) << c.time;
    // Tangents that continue a straight line keep it straight: 2t + 1.
    KeyframeCurve line({{0, 1, 2, 2}, {5, 11, 2, 2}});
    for (float t : {0.5f, 1.0f, 3.25f, 4.9f}) EXPECT_NEAR(line.Evaluate(t), 2 * t + 1, 1e-4f);
}

TEST(KeyframeCurve, HoldsTheEndValuesOutsideItsKeys) {
    KeyframeCurve curve({{1, 5, 0, 7}, {4, 20, 9, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 5);
    EXPECT_FLOAT_EQ(curve.Evaluate(-100), 5);
    EXPECT_FLOAT_EQ(curve.Evaluate(4.5f), 20);
    EXPECT_FLOAT_EQ(curve.Evaluate(1000), 20);
}

TEST(KeyframeCurve, OneKeyIsAConstantAndNoKeyIsZero) {
    EXPECT_FLOAT_EQ(KeyframeCurve({{3, 12.5f, 4, 4}}).Evaluate(-1), 12.5f);
    EXPECT_FLOAT_EQ(KeyframeCurve({{3, 12.5f, 4, 4}}).Evaluate(9), 12.5f);
    EXPECT_FLOAT_EQ(KeyframeCurve().Evaluate(2), 0);
}

}  // namespace
}  // namespace ww
