#pragma once
// Collider volumes placed in the world, and the exact tests that queries and
// trigger volumes use. Bullet finds the candidates (its broadphase trees); these
// closed-form tests decide, which is both exact and much cheaper than Bullet's
// general convex routines for our three primitive kinds.
#include <optional>

#include "platform/engine/math.h"

namespace ww {

struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
};

struct WorldShape {
    enum class Type { Sphere, Capsule, Box };
    Type type = Type::Sphere;
    Vec3 center{0, 0, 0};
    // Box: its three orthonormal axes. Capsule: axis[0] runs from one cap to the other.
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 halfExtents{0, 0, 0};  // box only
    float radius = 0;           // sphere and capsule
    float halfLength = 0;       // capsule: half the distance between its cap centres

    static WorldShape Sphere(const Vec3& center, float radius);
    static WorldShape Capsule(const Vec3& a, const Vec3& b, float radius);
    static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);

    // The capsule's cap centres.
    Vec3 capA() const { return center - axis[0] * halfLength; }
    Vec3 capB() const { return center + axis[0] * halfLength; }
    Aabb bounds() const;
};

struct ShapeRayHit {
    float distance = 0;
    Vec3 normal{0, 1, 0};
};

// A ray that starts inside a shape does not hit it (queries see surfaces from
// outside only). `direction` must be normalised.
std::optional<ShapeRayHit> IntersectRay(const WorldShape& shape, const Vec3& origin,
                                        const Vec3& direction, float maxDistance);

// True when the shape and the ball share at least one point (touching counts).
bool OverlapsSphere(const WorldShape& shape, const Vec3& center, float radius);

// True when the two shapes share at least one point.
bool Overlaps(const WorldShape& a, const WorldShape& b);

// Squared distance helpers, exposed for the tests of the shapes above.
float SquaredDistancePointSegment(const Vec3& p, const Vec3& a, const Vec3& b);
float SquaredDistanceSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
float SquaredDistancePointBox(const Vec3& p, const WorldShape& box);
float SquaredDistanceSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box);

}  // namespace ww
