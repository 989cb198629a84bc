// Bars, markers and particle sprites turn to face the camera; a bar's fill
// keeps its left edge as the game shrinks it; a text's size follows its
// distance.
#include "platform/render/billboard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ww::test {
namespace {

constexpr float kTolerance = 1e-4f;

Vec3 NormalOf(const Quad& q) {
    return glm::normalize(glm::cross(q[1] - q[0], q[3] - q[0]));
}

// The quad's own middle, from its corners.
Vec3 MiddleOf(const Quad& q) {
    return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

struct CameraCase {
    const char* name;
    Quat rotation;
};

class BillboardFacing : public ::testing::TestWithParam<CameraCase> {};

TEST_P(BillboardFacing, ItsFaceLooksAlongTheViewAndItKeepsItsSize) {
    const Quat rotation = GetParam().rotation;
    ViewAxes view = ViewAxes::FromRotation(rotation);
    const Vec3 center{3, 2, -5};
    Quad q = Billboard(center, {1.2f, 0.3f}, view);

    Vec3 viewDirection = rotation * Vec3{0, 0, 1};
    EXPECT_NEAR(std::abs(glm::dot(NormalOf(q), viewDirection)), 1, kTolerance);
    EXPECT_NEAR(glm::distance(q[0], q[1]), 1.2f, kTolerance);
    EXPECT_NEAR(glm::distance(q[0], q[3]), 0.3f, kTolerance);
    EXPECT_NEAR(glm::distance(MiddleOf(q), center), 0, kTolerance);
    // The width runs along the camera's right: a bar reads left to right.
    Vec3 cameraRight = rotation * Vec3{1, 0, 0};
    EXPECT_NEAR(glm::dot(glm::normalize(q[1] - q[0]), cameraRight), 1, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cameras, BillboardFacing,
                         ::testing::Values(CameraCase{"Level", Quat{1, 0, 0, 0}},
                                           CameraCase{"LookingDown45", Euler(45, 0, 0)},
                                           CameraCase{"TurnedAndTilted", Euler(60, 130, 0)},
                                           CameraCase{"Rolled", Euler(20, -35, 15)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
    float fill;  // width left, of a bar 2 wide
};

class BarFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(BarFill, TheFillStartsAtTheBackingsLeftEdgeAndIsAsWideAsWhatIsLeft) {
    ViewAxes view = ViewAxes::FromRotation(Euler(40, 25, 0));
    const Vec3 anchor{1, 3, 2};
    const float border = 0.05f;
    BarQuads bar = Bar(anchor, 2, GetParam().fill, 0.2f, border, view);

    // Measured in the camera's plane: the forward lift does not move the picture.
    auto across = [&](const Vec3& p) { return glm::dot(p - anchor, view.right); };
    auto upward = [&](const Vec3& p) { return glm::dot(p - anchor, view.up); };
    EXPECT_NEAR(across(bar.backing[0]), -1 - border, kTolerance);
    EXPECT_NEAR(across(bar.backing[1]), 1 + border, kTolerance);
    EXPECT_NEAR(across(bar.fill[0]), -1, kTolerance);
    EXPECT_NEAR(across(bar.fill[1]) - across(bar.fill[0]), GetParam().fill, kTolerance);
    EXPECT_NEAR(upward(bar.fill[0]), -0.1f, kTolerance);
    EXPECT_NEAR(upward(bar.fill[3]), 0.1f, kTolerance);
    EXPECT_EQ(bar.hasFill, GetParam().fill > 0);
    // The fill is nearer the viewer than its backing.
    EXPECT_LT(glm::dot(bar.fill[0] - anchor, view.forward), 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, BarFill,
                         ::testing::Values(FillCase{2}, FillCase{1}, FillCase{0.5f}, FillCase{0}));

TEST(BarFillLimits, AFillWiderThanTheBarStopsAtItsRightEdge) {
    ViewAxes view;
    BarQuads bar = Bar({0, 0, 0}, 1, 3, 0.1f, 0, view);
    EXPECT_NEAR(bar.fill[1].x, 0.5f, kTolerance);
}

TEST(BarWidthMemory, TheFullWidthIsTheWidestSinceTheBarLastEmptied) {
    BarWidthMemory memory;
    // A life bar: full, then hit twice.
    EXPECT_FLOAT_EQ(memory.Observe(1.2f), 1.2f);
    EXPECT_FLOAT_EQ(memory.Observe(0.6f), 1.2f);
    EXPECT_FLOAT_EQ(memory.Observe(0.3f), 1.2f);
    // A reload bar: ready (0 x 0), then a shorter reload after an upgrade.
    EXPECT_FLOAT_EQ(memory.Observe(0), 0);
    EXPECT_FLOAT_EQ(memory.Observe(2), 2);
    EXPECT_FLOAT_EQ(memory.Observe(1.5f), 2);
}

TEST(ProjectedHeight, HalvesAtTwiceTheDistanceAndMatchesTheFrustum) {
    // At depth d a 60-degree view spans 2 d tan(30) world units over the screen's height.
    const float span = 2 * 10 * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(ProjectedHeight(span, 10, 60, 720), 720, 1e-2f);
    EXPECT_NEAR(ProjectedHeight(1, 20, 60, 720), ProjectedHeight(1, 10, 60, 720) / 2, 1e-3f);
    EXPECT_EQ(ProjectedHeight(1, -3, 60, 720), 0);
}

TEST(ScreenToWindowPoint, FlipsTheVerticalAxisAndScalesPixelsToPoints) {
    Vec2 bottomLeft = ScreenToWindowPoint({0, 0}, {2560, 1440}, {1280, 720});
    EXPECT_NEAR(bottomLeft.x, 0, kTolerance);
    EXPECT_NEAR(bottomLeft.y, 720, kTolerance);
    Vec2 p = ScreenToWindowPoint({640, 1080}, {2560, 1440}, {1280, 720});
    EXPECT_NEAR(p.x, 320, kTolerance);
    EXPECT_NEAR(p.y, 180, kTolerance);
}

}  // namespace
}  // namespace ww::test
