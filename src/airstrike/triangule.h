#pragma once
// One triangle of the air-strike area, and the area-wide questions asked of a
// list of them: does a point lie over the area, and where does a rock fall.
#include <array>
#include <vector>

#include "platform/engine/math.h"

namespace ww {

// Navigation area id of the strike area's triangles.
inline constexpr int kStrikeNavArea = 4;

class Triangule {
public:
    std::array<Vec3, 3> points{};  // corners A, B, C
    float area = 0;

    Triangule() = default;
    Triangule(const Vec3& a, const Vec3& b, const Vec3& c);

    float GetArea() const { return area; }
    // 3D distance between corners i and j (0 = A, 1 = B, 2 = C).
    float GetSideLenght(int i, int j) const;
    float GetSemiPerimeter() const { return semiPerimeter; }
    float GetPerimeter() const { return sideA + sideB + sideC; }

    // A uniform point of the triangle on the ground plane, as (x, z).
    Vec2 RandomWithinTriangle() const;
    // The same point at the given height.
    Vec3 RandomWithinTriangle(float height) const;
    // Ground-plane test; points on the edge B-C count as outside.
    bool IsPointInside(const Vec3& p) const;

private:
    float sideA = 0;  // B-C
    float sideB = 0;  // A-C
    float sideC = 0;  // A-B
    float semiPerimeter = 0;
};

// Questions about a whole strike area; the air-strike controller keeps the list.
struct StrikeArea {
    // Every triangle whose area id is `area`, corners taken in index order.
    static std::vector<Triangule> FromTriangles(const std::vector<Vec3>& vertices,
                                                const std::vector<int>& indices,
                                                const std::vector<int>& areas,
                                                int area = kStrikeNavArea);
    static float SumOfAreas(const std::vector<Triangule>& triangules);
    static bool IsPointOver(const std::vector<Triangule>& triangules, const Vec3& p);
    // An area-weighted random point at `height`: draw r in [0, areaSum], take
    // the first triangle with r below its area (subtracting areas on the way),
    // the last one when none is taken. An empty list gives (0, height, 0).
    static Vec3 RandomPointInside(const std::vector<Triangule>& triangules, float areaSum,
                                  float height);
};

}  // namespace ww
