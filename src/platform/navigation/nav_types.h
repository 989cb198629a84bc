#pragma once
// Plain values exchanged with the navigation layer: the walkable geometry a
// mesh is built from, its build settings, and the answers of its queries.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace ww {

// Area ids follow the engine the game was designed for: 0 is plain walkable
// ground, 1 is "not walkable", 2 and up are level-defined (4 marks the
// air-strike area). Where walkable triangles overlap, the higher id wins.
inline constexpr int kNavAreaWalkable = 0;
inline constexpr int kNavAreaNotWalkable = 1;
inline constexpr int kNavMaxArea = 31;

// The walkable triangles of a level, with one area id per triangle.
struct NavMeshSource {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<int> areas;    // one per triangle
};

struct NavMeshBuildSettings {
    float cellSize = 0.3f;     // horizontal voxel size
    float cellHeight = 0.2f;   // vertical voxel size
    float agentRadius = 0.5f;  // walls and carved obstacles are kept this far away
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;   // highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 48;            // cells per tile side
    float maxSimplificationError = 1.3f;
    float minRegionArea = 2.0f;  // square units; smaller islands are dropped
    int maxObstacles = 4096;     // carving pieces alive at once
    int maxLayersPerTile = 4;    // stacked walkable floors per tile column
    int queryNodes = 4096;       // search nodes of one path query
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A computed path: its status and the corner points from start to end.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;

    void ClearCorners() { corners.clear(); }
    // Sum of the straight segments between consecutive corners.
    float Length() const {
        float length = 0;
        for (std::size_t i = 1; i < corners.size(); ++i)
            length += glm::distance(corners[i - 1], corners[i]);
        return length;
    }
};

// The answer of a nearest-point query.
struct NavMeshHit {
    Vec3 position{0, 0, 0};
    float distance = 0;
    int mask = 0;  // 1 << area of the polygon found
    bool hit = false;
};

// The current mesh as triangles, carving included.
struct NavMeshTriangulation {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<int> areas;    // one per triangle
};

// A carving footprint in world space. Boxes turn about the vertical axis only.
struct NavObstacleShape {
    enum class Kind { Box, Cylinder };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};  // box centre; cylinder base centre
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    float yawRadians = 0;  // box turn about +y, as Euler y gives it
    float radius = 0.5f;   // cylinder
    float height = 2.0f;   // cylinder

    static NavObstacleShape Box(const Vec3& center, const Vec3& halfExtents, float yaw = 0) {
        NavObstacleShape s;
        s.kind = Kind::Box;
        s.center = center;
        s.halfExtents = halfExtents;
        s.yawRadians = yaw;
        return s;
    }
    static NavObstacleShape Cylinder(const Vec3& base, float radius, float height) {
        NavObstacleShape s;
        s.kind = Kind::Cylinder;
        s.center = base;
        s.radius = radius;
        s.height = height;
        return s;
    }
};

// Names an entry of a slot table; generation 0 never names a live entry.
struct NavHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NavHandle&) const = default;
};

}  // namespace ww
