// The strike area's triangle geometry: sides and area, the inside test with
// its open edge B-C, and the uniform and area-weighted random points.
#include "airstrike/triangule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/random.h"

namespace ww {
namespace {

// Barycentric weights with a tolerance, to accept points that land on any
// edge (random points may fall exactly on B-C).
bool InsideOrOnEdge(const Triangule& t, const Vec3& p, float eps = 1e-4f) {
    // Only x and z are used, so a point at drop height is judged by its place on the ground.
    Vec2 a{t.points[0].x, t.points[0].z}, b{t.points[1].x, t.points[1].z},
        c{t.points[2].x, t.points[2].z}, q{p.x, p.z};
    auto cross = [](Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; };
    // Twice the signed area. Dividing by it cancels the sign, so the weights come out the same for
    // either winding; a flat triangle would divide by zero and must not be passed.
    float whole = cross(b - a, c - a);
    // Each corner's weight is the share of the area spanned by the point and the other two
    // corners. The three add up to 1: at the centroid each is 1/3, and on B-C the weight of A is
    // 0.
    float wa = cross(b - q, c - q) / whole, wb = cross(c - q, a - q) / whole,
          wc = cross(a - q, b - q) / whole;
    return wa >= -eps && wb >= -eps && wc >= -eps;
}

// A 3-4-5 triangle keeps Heron's formula in whole numbers: the half perimeter is 6 and the area
// sqrt(6 * 3 * 2 * 1) = 6.
TEST(Triangule, SidesPerimeterAndHeronArea) {
    Triangule t({0, 0, 0}, {3, 0, 0}, {0, 0, 4});
    EXPECT_FLOAT_EQ(t.GetSideLenght(0, 1), 3);
    EXPECT_FLOAT_EQ(t.GetSideLenght(0, 2), 4);
    EXPECT_FLOAT_EQ(t.GetSideLenght(1, 2), 5);
    EXPECT_FLOAT_EQ(t.GetPerimeter(), 12);
    EXPECT_FLOAT_EQ(t.GetSemiPerimeter(), 6);
    EXPECT_FLOAT_EQ(t.GetArea(), 6);
    // The stored field, ready after construction, has to agree with GetArea().
    EXPECT_FLOAT_EQ(t.area, 6);
}

TEST(Triangule, AreaUsesTheTiltedTriangleNotItsShadow) {
    Vec3 a{1, 0, 1}, b{5, 3, 2}, c{2, 1, 6};
    Triangule t(a, b, c);
    // The cross product of the sides is (14, -19, 1), which gives about 11.8. The triangle's
    // shadow on the ground would have only 19 / 2 = 9.5, so a formula that dropped the heights
    // would fail.
    float expected = 0.5f * glm::length(glm::cross(b - a, c - a));
    EXPECT_NEAR(t.area, expected, 1e-4f);
    EXPECT_FLOAT_EQ(t.GetSideLenght(1, 2), glm::distance(b, c));
}

TEST(Triangule, FlatTriangleHasNoAreaAndContainsNothing) {
    Triangule t({0, 0, 0}, {2, 0, 2}, {4, 0, 4});
    EXPECT_FLOAT_EQ(t.area, 0);
    // This is corner B itself, and the next point lies on A-B. With no area there are no usable
    // weights, and the answer has to be a plain false.
    EXPECT_FALSE(t.IsPointInside({2, 0, 2}));
    EXPECT_FALSE(t.IsPointInside({1, 0, 1}));
}

struct PointCase {
    // Printed when a row fails, since the loop would otherwise not show which point was wrong.
    const char* what;
    Vec3 p;
    bool inside;
};

// Edges A-B and A-C belong to the triangle, B-C does not, and B and C go with the open edge.
// Points near B-C can be judged by x + z, which is 10 on the edge: 9.8 is inside, 10.2 outside.
TEST(Triangule, PointInsideTestHasAnOpenEdgeBC) {
    // B-C runs from (8, 2) to (2, 8): its points are exact in binary.
    Triangule t({0, 0, 0}, {8, 0, 2}, {2, 0, 8});
    const PointCase cases[] = {
        {"centroid", {10.0f / 3, 0, 10.0f / 3}, true},
        {"corner A", {0, 0, 0}, true},
        {"middle of A-B", {4, 0, 1}, true},
        {"middle of A-C", {1, 0, 4}, true},
        {"middle of B-C", {5, 0, 5}, false},
        {"quarter of B-C", {6.5f, 0, 3.5f}, false},
        {"corner B", {8, 0, 2}, false},
        {"corner C", {2, 0, 8}, false},
        {"just inside B-C", {4.9f, 0, 4.9f}, true},
        {"just outside B-C", {5.1f, 0, 5.1f}, false},
        {"beyond A-B", {4, 0, 0.5f}, false},
        {"beyond A-C", {0.5f, 0, 4}, false},
        {"far away", {-20, 0, 30}, false},
        {"height does not matter", {3, 50, 3}, true},
    };
    for (const PointCase& c : cases) EXPECT_EQ(t.IsPointInside(c.p), c.inside) << c.what;
}

TEST(Triangule, RandomPointsAreInsideAndUniform) {
    // A fixed seed makes the sample the same on each run, so the statistical limits below cannot
    // fail now and then.
    Random::InitState(7);
    Triangule t({0, 0, 0}, {8, 0, 2}, {2, 0, 8});
    const int n = 4000;
    Vec2 sum{0, 0};
    int nearA = 0;  // in the corner triangle A, mid A-B, mid A-C: a quarter of the area
    // Halving both sides at A gives a triangle of the same shape with a quarter of the area, so
    // uniform points should land in it a quarter of the time.
    Triangule cornerA(t.points[0], (t.points[0] + t.points[1]) * 0.5f,
                      (t.points[0] + t.points[2]) * 0.5f);
    for (int i = 0; i < n; ++i) {
        Vec2 p = t.RandomWithinTriangle();
        // The two-dimensional point carries the world's z in its y.
        Vec3 p3{p.x, 0, p.y};
        ASSERT_TRUE(InsideOrOnEdge(t, p3)) << p.x << ", " << p.y;
        sum += p;
        // No tolerance here, unlike the check above: a margin would count points from outside the
        // corner triangle as well.
        if (InsideOrOnEdge(cornerA, p3, 0)) ++nearA;
    }
    Vec2 mean = sum / float(n);
    // The mean should be the centroid, (0 + 8 + 2) / 3 on both axes. Points bunched evenly about
    // the centre would pass this too, which is why the corner share is checked as well.
    EXPECT_NEAR(mean.x, 10.0f / 3, 0.1f);
    EXPECT_NEAR(mean.y, 10.0f / 3, 0.1f);
    // About 1000 of the 4000 points are expected; the limits allow roughly 880 to 1120.
    EXPECT_NEAR(nearA / float(n), 0.25f, 0.03f);
}

TEST(Triangule, RandomPointAtHeightKeepsTheGroundPoint) {
    Triangule t({10, 2, 10}, {14, 2, 10}, {10, 2, 14});
    Random::InitState(3);
    for (int i = 0; i < 200; ++i) {
        Vec3 p = t.RandomWithinTriangle(30);
        // The corners lie at height 2, yet the result is 30 and not 32: the argument is the final
        // height, not an offset from the ground.
        EXPECT_FLOAT_EQ(p.y, 30);
        EXPECT_TRUE(InsideOrOnEdge(t, p));
    }
}

TEST(StrikeArea, TakesOnlyTrianglesOfTheStrikeAreaInIndexOrder) {
    std::vector<Vec3> v = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {4, 0, 4}, {8, 0, 0}};
    // Three indices make one triangle and areas holds one entry for each, so the second and third
    // triangles, (1, 3, 2) and (1, 4, 3), are the ones taken.
    std::vector<int> indices = {0, 1, 2, 1, 3, 2, 1, 4, 3, 0, 2, 1};
    std::vector<int> areas = {0, kStrikeNavArea, kStrikeNavArea, 1};
    std::vector<Triangule> area = StrikeArea::FromTriangles(v, indices, areas);
    ASSERT_EQ(area.size(), 2u);
    // The corner order is kept as well. It matters because the edge between the second and third
    // corner is the open one.
    EXPECT_EQ(area[0].points[0], v[1]);
    EXPECT_EQ(area[0].points[1], v[3]);
    EXPECT_EQ(area[0].points[2], v[2]);
    EXPECT_EQ(area[1].points[1], v[4]);
    // Both triangles have legs of 4, so each adds 8.
    EXPECT_FLOAT_EQ(StrikeArea::SumOfAreas(area), 16);

    EXPECT_TRUE(StrikeArea::IsPointOver(area, {3, 0, 3}));   // second triangle
    EXPECT_TRUE(StrikeArea::IsPointOver(area, {5, 0, 1}));   // third triangle
    EXPECT_FALSE(StrikeArea::IsPointOver(area, {1, 0, 1}));  // plain ground
    EXPECT_FALSE(StrikeArea::IsPointOver(area, {9, 0, 1}));
}

TEST(StrikeArea, RandomPointsFollowTheTriangleAreas) {
    // A small triangle (area 2) and a large one (area 6), apart.
    std::vector<Triangule> area = {Triangule({0, 0, 0}, {2, 0, 0}, {0, 0, 2}),
                                   Triangule({10, 0, 0}, {13, 0, 0}, {10, 0, 4})};
    // The caller works out the sum and passes it in with the triangles; it has to belong to the
    // same list, or the shares would be wrong.
    float sum = StrikeArea::SumOfAreas(area);
    ASSERT_FLOAT_EQ(sum, 8);
    Random::InitState(11);
    const int n = 4000;
    int inSmall = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 p = StrikeArea::RandomPointInside(area, sum, 30);
        ASSERT_FLOAT_EQ(p.y, 30);
        bool small = InsideOrOnEdge(area[0], p), large = InsideOrOnEdge(area[1], p);
        // The triangles lie apart, so a point in the gap between them would show that corners of
        // different triangles were mixed.
        ASSERT_TRUE(small || large) << p.x << ", " << p.z;
        if (small) ++inSmall;
    }
    // The small triangle has 2 of the 8 units, a quarter. Choosing between the triangles with
    // equal chance would give about 0.5 and fail.
    EXPECT_NEAR(inSmall / float(n), 0.25f, 0.03f);
}

TEST(StrikeArea, AnEmptyAreaGivesTheOriginAtTheHeight) {
    // With no triangles and a sum of 0 there is nothing to choose from; the call must still return
    // a point, at the height asked for.
    Vec3 p = StrikeArea::RandomPointInside({}, 0, 30);
    EXPECT_EQ(p, Vec3(0, 30, 0));
    EXPECT_FALSE(StrikeArea::IsPointOver({}, {0, 0, 0}));
}

}  // namespace
}  // namespace ww
