/*
 * Answers ray and overlap queries on spheres, capsules and oriented boxes that are already in
 * world space. The factories fill a WorldShape, and IntersectRay and Overlaps then pick a routine
 * from its type. Overlaps reduces a sphere to a point and a capsule to a segment, and compares a
 * squared distance with the summed radii, while box against box uses separating axes. Rays need a
 * unit direction, and a ray that starts inside a shape or on its surface reports no hit. Touching
 * shapes count as overlapping. Nothing here keeps state between calls.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ww {
namespace {

// Compared with squared lengths in some places, where 1e-8 means a length of 1e-4, and with plain
// direction components in others. Changing it moves both kinds of cutoff.
constexpr float kParallelEpsilon = 1e-8f;

// Solves t*t + 2*b*t + c = 0, which has no leading coefficient because dir is taken to be unit
// length. With the origin 5 from the centre, radius 1 and the ray aimed at the centre, b = -5, c =
// 24 and disc = 1, so the entry is at t = 4.
std::optional<float> RaySphereEntry(const Vec3& origin, const Vec3& dir, const Vec3& center,
                                    float radius) {
    Vec3 m = origin - center;
    float b = glm::dot(m, dir);
    float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) return std::nullopt;  // starts inside
    if (b > 0) return std::nullopt;   // points away
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    return -b - std::sqrt(disc);
}

std::optional<ShapeRayHit> RaySphere(const WorldShape& s, const Vec3& origin, const Vec3& dir,
                                     float maxDistance) {
    auto t = RaySphereEntry(origin, dir, s.center, s.radius);
    if (!t || *t > maxDistance) return std::nullopt;
    return ShapeRayHit{*t, glm::normalize(origin + dir * *t - s.center)};
}

// A capsule is the union of a cylinder side and two end spheres, so the first entry into it is the
// smallest entry among the three. Sphere entries that lie within the capsule come later along the
// ray and lose to the true one.
std::optional<ShapeRayHit> RayCapsule(const WorldShape& s, const Vec3& origin, const Vec3& dir,
                                      float maxDistance) {
    const Vec3 a = s.capA(), b = s.capB();
    const float r = s.radius;
    // Must come first: from inside the capsule but outside one end sphere, the ray could still
    // enter that sphere and report an interior point as a hit.
    if (SquaredDistancePointSegment(origin, a, b) <= r * r) return std::nullopt;

    std::optional<float> best;
    auto consider = [&](std::optional<float> t) {
        if (t && *t >= 0 && (!best || *t < *best)) best = t;
    };
    const float length = 2 * s.halfLength;
    if (length > 0) {
        // The side: an infinite cylinder about the axis, kept between the caps.
        const Vec3& u = s.axis[0];
        Vec3 ao = origin - a;
        // Removing the axial part of the ray leaves a 2D ray against a circle of radius r.
        Vec3 dPerp = dir - u * glm::dot(dir, u);
        Vec3 aoPerp = ao - u * glm::dot(ao, u);
        float qa = glm::dot(dPerp, dPerp);
        // A ray along the axis can't enter through the side, and dividing by a qa near zero would
        // blow up. The end spheres cover that case.
        if (qa > kParallelEpsilon) {
            float qb = 2 * glm::dot(dPerp, aoPerp);
            float qc = glm::dot(aoPerp, aoPerp) - r * r;
            float disc = qb * qb - 4 * qa * qc;
            if (disc >= 0) {
                // Only the near root matters. If it is negative or beyond an end, any hit comes
                // through an end sphere.
                float t = (-qb - std::sqrt(disc)) / (2 * qa);
                float along = glm::dot(ao, u) + t * glm::dot(dir, u);
                if (along >= 0 && along <= length) consider(t);
            }
        }
    }
    consider(RaySphereEntry(origin, dir, a, r));
    consider(RaySphereEntry(origin, dir, b, r));
    if (!best || *best > maxDistance) return std::nullopt;

    Vec3 point = origin + dir * *best;
    Vec3 onAxis = a;
    if (length > 0) {
        float along = std::clamp(glm::dot(point - a, s.axis[0]), 0.0f, length);
        onAxis = a + s.axis[0] * along;
    }
    Vec3 n = point - onAxis;
    float len = glm::length(n);
    // With a radius of zero the hit can lie on the axis itself, so the normal falls back to facing
    // the ray.
    return ShapeRayHit{*best, len > 0 ? n / len : -dir};
}

// Clips the ray against the three pairs of faces: the latest entry and the earliest exit bound the
// part inside the box. For half extents of 1, a start at -5 on one axis and a ray along it, t0 = 4
// and t1 = 6, so the hit is at 4 with the normal on the negative side.
std::optional<ShapeRayHit> RayBox(const WorldShape& s, const Vec3& origin, const Vec3& dir,
                                  float maxDistance) {
    Vec3 rel = origin - s.center;
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float o = glm::dot(rel, s.axis[i]);
        float d = glm::dot(dir, s.axis[i]);
        float h = s.halfExtents[i];
        if (o < -h || o > h) inside = false;
        if (std::abs(d) < kParallelEpsilon) {
            // The ray never leaves its position on this axis, so starting outside the slab rules
            // out a hit.
            if (o < -h || o > h) return std::nullopt;
            continue;
        }
        float t0 = (-h - o) / d, t1 = (h - o) / d;
        float sign = -1;  // entering through the -h face
        // A ray running against the axis meets the +h face first, so the times swap and the
        // normal's sign flips.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    // With the origin outside, a negative entry time means the box lies behind the ray. The axis
    // stays -1 only if no slab gave an entry, as with a zero direction, and must not be used as an
    // index.
    if (inside || enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return std::nullopt;
    return ShapeRayHit{tEnter, s.axis[enterAxis] * enterSign};
}

// The box's frame: coordinates of p along the box's axes, relative to its centre.
Vec3 ToBoxFrame(const Vec3& p, const WorldShape& box) {
    Vec3 rel = p - box.center;
    return {glm::dot(rel, box.axis[0]), glm::dot(rel, box.axis[1]), glm::dot(rel, box.axis[2])};
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    constexpr float kEpsilon = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // When two edges are parallel their cross product is nearly zero, and rounding could
            // make that axis look separating. The padding prevents this, at the price of treating
            // tiny gaps as contact.
            AbsR[i][j] = std::abs(R[i][j]) + kEpsilon;
        }
    Vec3 t = ToBoxFrame(b.center, a);
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        // Column j of R is b's axis j in a's frame, so this projects the centre offset onto it.
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(tj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. It isn't normalised, which is
            // harmless because the radii and the distance scale by the same length.
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(dist) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
    WorldShape s;
    s.type = Type::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::Capsule(const Vec3& a, const Vec3& b, float radius) {
    WorldShape s;
    s.type = Type::Capsule;
    s.center = (a + b) * 0.5f;
    s.radius = radius;
    Vec3 d = b - a;
    float len = glm::length(d);
    s.halfLength = len * 0.5f;
    // Coincident ends give no direction, so an arbitrary unit axis avoids dividing by zero and the
    // capsule acts as a sphere.
    s.axis[0] = len > 0 ? d / len : Vec3{0, 1, 0};
    return s;
}

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
    WorldShape s;
    s.type = Type::Box;
    s.center = center;
    s.halfExtents = glm::abs(halfExtents);
    // Normalising first keeps the axes unit length and perpendicular, which the projections by dot
    // product in the box routines depend on. The matrix columns are the rotated axes.
    Mat4 m = glm::mat4_cast(glm::normalize(rotation));
    for (int i = 0; i < 3; ++i) s.axis[i] = Vec3(m[i]);
    return s;
}

Aabb WorldShape::bounds() const {
    switch (type) {
        case Type::Sphere:
            return {center - Vec3(radius), center + Vec3(radius)};
        case Type::Capsule: {
            Vec3 a = capA(), b = capB();
            return {glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
        }
        case Type::Box: {
            // Each world axis sums the reach of all three box axes. A box with half extents of 1
            // turned 45 degrees about z reaches about 1.414 in x and y, and 1 in z.
            Vec3 e = glm::abs(axis[0]) * halfExtents.x + glm::abs(axis[1]) * halfExtents.y +
                     glm::abs(axis[2]) * halfExtents.z;
            return {center - e, center + e};
        }
    }
    return {};
}

std::optional<ShapeRayHit> IntersectRay(const WorldShape& shape, const Vec3& origin,
                                        const Vec3& direction, float maxDistance) {
    switch (shape.type) {
        case WorldShape::Type::Sphere:
            return RaySphere(shape, origin, direction, maxDistance);
        case WorldShape::Type::Capsule:
            return RayCapsule(shape, origin, direction, maxDistance);
        case WorldShape::Type::Box:
            return RayBox(shape, origin, direction, maxDistance);
    }
    return std::nullopt;
}

bool OverlapsSphere(const WorldShape& shape, const Vec3& center, float radius) {
    return Overlaps(shape, WorldShape::Sphere(center, radius));
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using T = WorldShape::Type;
    if (a.type == T::Box && b.type == T::Box) return BoxesOverlap(a, b);
    // Swapping puts a lone box in a, so the code below only handles a box there. It recurses once
    // at most, since two boxes have already returned.
    if (b.type == T::Box) return Overlaps(b, a);
    // A box adds no radius because its distance is measured from its surface. Spheres of radius 1
    // and 2 with centres 3 apart compare 9 with 9 and overlap.
    const float reach = b.radius + (a.type == T::Box ? 0 : a.radius);
    const float reach2 = reach * reach;
    const bool bIsPoint = b.type == T::Sphere;
    switch (a.type) {
        case T::Box:
            return (bIsPoint ? SquaredDistancePointBox(b.center, a)
                             : SquaredDistanceSegmentBox(b.capA(), b.capB(), a)) <= reach2;
        case T::Sphere:
            return (bIsPoint ? glm::dot(a.center - b.center, a.center - b.center)
                             : SquaredDistancePointSegment(a.center, b.capA(), b.capB())) <= reach2;
        case T::Capsule:
            return (bIsPoint ? SquaredDistancePointSegment(b.center, a.capA(), a.capB())
                             : SquaredDistanceSegmentSegment(a.capA(), a.capB(), b.capA(),
                                                             b.capB())) <= reach2;
    }
    return false;
}

float SquaredDistancePointSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping the projection selects an end when p lies past it, and a segment of zero length
    // uses a.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

float SquaredDistanceSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0,
                                    const Vec3& q1) {
    // Closest points of two segments, clamping each parameter to [0, 1] in turn.
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kParallelEpsilon && e <= kParallelEpsilon) {
        // both are points
    } else if (a <= kParallelEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallelEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Nearly parallel segments have no unique closest pair, so s starts at 0 and t is
            // solved from it.
            s = denom > kParallelEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, the earlier s no longer matches it and is solved again for that
            // end of the second segment.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Vec3 d = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(d, d);
}

// Sums the squared excess beyond the faces, so points inside give 0. With half extents of 1, a
// local point (3, 0, 2) gives 4 + 0 + 1 = 5.
float SquaredDistancePointBox(const Vec3& p, const WorldShape& box) {
    Vec3 local = ToBoxFrame(p, box);
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        float excess = std::abs(local[i]) - box.halfExtents[i];
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

float SquaredDistanceSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box) {
    // Along the segment the squared distance is convex and piecewise quadratic:
    // each coordinate is inside its slab or beyond one face. Between the
    // parameters where a coordinate crosses a face it is one quadratic, whose
    // minimum is found in closed form.
    const Vec3 p = ToBoxFrame(a, box);
    const Vec3 d = ToBoxFrame(b, box) - p;
    const Vec3& h = box.halfExtents;
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that barely changes crosses no face worth a cut, and dividing by it would
        // be unstable.
        if (std::abs(d[i]) < kParallelEpsilon) continue;
        for (float face : {-h[i], h[i]}) {
            float t = (face - p[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    // At most 8 cuts: an insertion sort (std::sort's unrolled threshold path
    // reads past a fixed array this short, which g++ rightly warns about).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    auto distanceAt = [&](float t) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            float c = p[i] + d[i] * t;
            float excess = std::abs(c) - h[i];
            if (excess > 0) sum += excess * excess;
        }
        return sum;
    };
    float best = distanceAt(0);
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = cuts[k], t1 = cuts[k + 1];
        best = std::min(best, distanceAt(t1));
        // Equal cuts, such as those from a box with zero thickness, leave an empty piece.
        if (t1 - t0 <= 0) continue;
        // On this piece each coordinate beyond a face pulls towards that face.
        float mid = (t0 + t1) * 0.5f, num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            float c = p[i] + d[i] * mid;
            if (std::abs(c) <= h[i]) continue;
            float face = c > 0 ? h[i] : -h[i];
            num += (face - p[i]) * d[i];
            den += d[i] * d[i];
        }
        // For half extents of 1 and a segment from (0, 3, 0) to (3, 0, 0), the middle piece gives
        // num = 9 and den = 18, so t = 0.5 and the squared distance is 0.5. A den of zero means
        // the distance is constant here, and the ends already cover it.
        if (den > 0) best = std::min(best, distanceAt(std::clamp(num / den, t0, t1)));
    }
    return best;
}

}  // namespace ww
