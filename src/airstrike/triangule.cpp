/*
 * Measures triangles in 3D, but samples and tests them on the x-z ground plane, ignoring y.
 * FromTriangles builds the list from an indexed mesh, SumOfAreas totals it, and RandomPointInside
 * needs that same total to choose a triangle in proportion to its area. IsPointOver asks the
 * triangles in turn until one covers the point.
 */
#include "airstrike/triangule.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/random.h"

namespace ww {

// Lengths and area are worked out only here; changing `points` afterwards leaves them as they
// were.
Triangule::Triangule(const Vec3& a, const Vec3& b, const Vec3& c) : points{a, b, c} {
    sideA = glm::distance(b, c);
    sideB = glm::distance(a, c);
    sideC = glm::distance(a, b);
    semiPerimeter = (sideA + sideB + sideC) * 0.5f;
    // Heron's formula; rounding can push a flat triangle's product below zero.
    double s = semiPerimeter;
    double product = s * (s - sideA) * (s - sideB) * (s - sideC);
    area = product > 0 ? float(std::sqrt(product)) : 0.0f;
}

float Triangule::GetSideLenght(int i, int j) const {
    return glm::distance(points[std::size_t(i)], points[std::size_t(j)]);
}

Vec2 Triangule::RandomWithinTriangle() const {
    // The square root makes up for the triangle widening away from A; without it points would
    // crowd near that corner. The weights add up to 1: r1 = 0.5 and r2 = 0.5 give 0.5 A + 0.25 B +
    // 0.25 C.
    float r1 = std::sqrt(Random::value());
    float r2 = Random::value();
    Vec3 p = (1 - r1) * points[0] + r1 * (1 - r2) * points[1] + r1 * r2 * points[2];
    return {p.x, p.z};
}

Vec3 Triangule::RandomWithinTriangle(float height) const {
    Vec2 p = RandomWithinTriangle();
    return {p.x, height, p.y};
}

bool Triangule::IsPointInside(const Vec3& p) const {
    Vec2 a{points[0].x, points[0].z};
    Vec2 c = Vec2{points[2].x, points[2].z} - a;
    Vec2 b = Vec2{points[1].x, points[1].z} - a;
    Vec2 w = Vec2{p.x, p.z} - a;
    // Solves w = u * c + v * b, so u is the weight of corner C and v that of B, whichever way the
    // corners wind.
    float cc = glm::dot(c, c), cb = glm::dot(c, b), cw = glm::dot(c, w);
    float bb = glm::dot(b, b), bw = glm::dot(b, w);
    float denominator = cc * bb - cb * cb;
    if (denominator == 0) return false;  // a flat triangle covers nothing
    float u = (bb * cw - cb * bw) / denominator;
    float v = (cc * bw - cb * cw) / denominator;
    return u >= 0 && v >= 0 && u + v < 1;
}

std::vector<Triangule> StrikeArea::FromTriangles(const std::vector<Vec3>& vertices,
                                                 const std::vector<int>& indices,
                                                 const std::vector<int>& areas, int area) {
    std::vector<Triangule> result;
    // Leftovers are ignored: 7 indices with 3 areas give 2 triangles.
    std::size_t count = std::min(areas.size(), indices.size() / 3);
    for (std::size_t t = 0; t < count; ++t) {
        if (areas[t] != area) continue;
        int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        auto valid = [&](int i) { return i >= 0 && std::size_t(i) < vertices.size(); };
        if (!valid(i0) || !valid(i1) || !valid(i2)) continue;
        result.emplace_back(vertices[std::size_t(i0)], vertices[std::size_t(i1)],
                            vertices[std::size_t(i2)]);
    }
    return result;
}

float StrikeArea::SumOfAreas(const std::vector<Triangule>& triangules) {
    float sum = 0;
    for (const Triangule& t : triangules) sum += t.area;
    return sum;
}

bool StrikeArea::IsPointOver(const std::vector<Triangule>& triangules, const Vec3& p) {
    for (const Triangule& t : triangules)
        if (t.IsPointInside(p)) return true;
    return false;
}

Vec3 StrikeArea::RandomPointInside(const std::vector<Triangule>& triangules, float areaSum,
                                   float height) {
    if (triangules.empty()) return {0, height, 0};
    // With areas 2 and 3, r = 2.5 passes the first triangle, drops to 0.5 and takes the second.
    float r = Random::Range(0.0f, areaSum);
    for (const Triangule& t : triangules) {
        if (r < t.area) return t.RandomWithinTriangle(height);
        r -= t.area;
    }
    return triangules.back().RandomWithinTriangle(height);
}

}  // namespace ww
