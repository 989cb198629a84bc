#pragma once
// Queries on the current navigation mesh, as game code writes them:
// NavMesh::SamplePosition(point, hit, 5, NavMesh::AllAreas).
#include "platform/navigation/nav_types.h"

namespace ww {

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Nearest point on the mesh within maxDistance of `point`.
    static bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance,
                               int areaMask = AllAreas);
    // A path between two points: complete when it reaches `to`, partial when
    // it ends as near as it can get, invalid (false) when `from` is off the mesh.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    static NavMeshTriangulation CalculateTriangulation();
};

}  // namespace ww
