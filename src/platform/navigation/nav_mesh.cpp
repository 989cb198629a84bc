/*
 * Passes each static query on to the navigation system that Find returns and gives an empty answer
 * while there is none.
 */
#include "platform/navigation/nav_mesh.h"

#include "platform/navigation/navigation_system.h"

namespace ww {

bool NavMesh::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    NavigationSystem* system = NavigationSystem::Find();
    if (!system) {
        // The result is reset, so a hit or path object used again does not keep an earlier query's
        // answer.
        hit = NavMeshHit{};
        return false;
    }
    return system->SamplePosition(point, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    NavigationSystem* system = NavigationSystem::Find();
    if (!system) {
        path = NavMeshPath{};
        return false;
    }
    return system->CalculatePath(from, to, areaMask, path);
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavigationSystem* system = NavigationSystem::Find();
    return system ? system->CalculateTriangulation() : NavMeshTriangulation{};
}

}  // namespace ww
