// Collider volumes as low-poly triangles: boxes as their 12 faces' triangles,
// spheres and capsules as one latitude/longitude grid whose upper half is
// pushed up the capsule's axis and lower half down it (a sphere pushes by 0).
#include <cmath>

#include "platform/window/draw_batch.h"

namespace ww {
namespace {

constexpr int kSegments = 12;  // around the axis
constexpr int kHalfRings = 4;  // pole to equator
constexpr float kPi = 3.14159265f;

void AppendBox(DrawBatch& batch, const WorldShape& box, const Color& color) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 s{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f};
        corner[i] = box.center + box.axis[0] * (s.x * box.halfExtents.x) +
                    box.axis[1] * (s.y * box.halfExtents.y) +
                    box.axis[2] * (s.z * box.halfExtents.z);
    }
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        batch.AddTriangle(corner[f[0]], corner[f[1]], corner[f[2]], color);
        batch.AddTriangle(corner[f[0]], corner[f[2]], corner[f[3]], color);
    }
}

// Two unit vectors perpendicular to `axis` and to each other.
void Perpendiculars(const Vec3& axis, Vec3& u, Vec3& v) {
    Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = glm::normalize(glm::cross(axis, helper));
    v = glm::cross(axis, u);
}

void AppendRoundShape(DrawBatch& batch, const Vec3& center, const Vec3& axis, float radius,
                      float halfLength, const Color& color) {
    Vec3 u, v;
    Perpendiculars(axis, u, v);
    // Rings from the lower pole to the upper one; the equator appears twice,
    // once on each cap, and the band between them is the capsule's cylinder.
    constexpr int kRings = 2 * kHalfRings + 2;
    Vec3 grid[kRings][kSegments];
    for (int r = 0; r < kRings; ++r) {
        bool upper = r > kHalfRings;
        int step = upper ? r - 1 : r;
        float latitude = -kPi / 2 + kPi * float(step) / float(2 * kHalfRings);
        Vec3 capCenter = center + axis * (upper ? halfLength : -halfLength);
        for (int s = 0; s < kSegments; ++s) {
            float longitude = 2 * kPi * float(s) / kSegments;
            Vec3 around = u * std::cos(longitude) + v * std::sin(longitude);
            grid[r][s] =
                capCenter + radius * (around * std::cos(latitude) + axis * std::sin(latitude));
        }
    }
    for (int r = 0; r + 1 < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            int t = (s + 1) % kSegments;
            batch.AddTriangle(grid[r][s], grid[r][t], grid[r + 1][t], color);
            batch.AddTriangle(grid[r][s], grid[r + 1][t], grid[r + 1][s], color);
        }
    }
}

}  // namespace

void AppendShape(DrawBatch& batch, const WorldShape& shape, const Color& color) {
    switch (shape.type) {
        case WorldShape::Type::Box:
            AppendBox(batch, shape, color);
            break;
        case WorldShape::Type::Sphere:
            AppendRoundShape(batch, shape.center, {0, 1, 0}, shape.radius, 0, color);
            break;
        case WorldShape::Type::Capsule: {
            float length = glm::length(shape.axis[0]);
            Vec3 axis = length > 1e-6f ? shape.axis[0] / length : Vec3{0, 1, 0};
            AppendRoundShape(batch, shape.center, axis, shape.radius, shape.halfLength, color);
            break;
        }
    }
}

}  // namespace ww
