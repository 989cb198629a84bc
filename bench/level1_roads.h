#pragma once
// Stretches of the Level 1 roads where benchmarks place their walkers and ask
// their questions. Each is an axis-aligned rectangle inset by a unit, so that
// points drawn in it lie on the mesh (the mesh keeps the agent radius from
// the road's edges). Also the map itself and its navigation mesh, built into
// the current engine.
#include <array>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/navigation/navigation.h"
#include "scenes/level_data.h"

namespace ww::bench {

struct Region {
    float x0, z0, x1, z1;
    float area() const { return (x1 - x0) * (z1 - z0); }
    Vec3 At(float u, float v, float y = 0) const {
        return {x0 + u * (x1 - x0), y, z0 + v * (z1 - z0)};
    }
};

constexpr Region kSpawnYard{21, 89, 79, 97};    // yard x 20..80, z 88..98
constexpr Region kMeetingRoad{21, 27, 79, 33};  // road z 26..34, between x 20 and 80
constexpr Region kVillageRoad{46, 3, 54, 13};   // behind the wall
// The whole route from the yard to the meeting road, through both branches.
constexpr std::array<Region, 8> kRoute{{
    kSpawnYard,
    {47, 73, 53, 87},  // north road
    {39, 65, 61, 71},  // fork yard
    {15, 65, 37, 71},  // west turn
    {15, 35, 21, 63},  // west road
    {63, 65, 85, 71},  // east turn
    {79, 35, 85, 63},  // east road
    kMeetingRoad,
}};

inline Vec3 RandomPointIn(const Region& r, float y = 0) {
    return r.At(Random::value(), Random::value(), y);
}

// A stretch of the route drawn in proportion to its area.
inline const Region& RandomRegionOnRoute() {
    float total = 0;
    for (const Region& r : kRoute) total += r.area();
    float pick = Random::Range(0.0f, total);
    for (const Region& r : kRoute) {
        if (pick <= r.area()) return r;
        pick -= r.area();
    }
    return kRoute.back();
}

inline const DataResult<LevelMap>& Level1Map() {
    static const DataResult<LevelMap> map = LoadLevelMap(LevelMapPath(1));
    return map;
}

// Builds the Level 1 mesh into the current engine, the wall sections carved
// out of it when asked; the error when it fails.
inline std::string BuildLevel1Mesh(bool carveWall) {
    const DataResult<LevelMap>& map = Level1Map();
    if (!map) return map.error;
    NavigationSystem& nav = NavigationSystem::Get();
    if (!nav.Build(BuildNavMeshSource(*map.value))) return "Level 1 mesh: " + nav.lastError();
    if (carveWall) {
        for (const WallSectionData& w : map.value->walls)
            nav.AddObstacle(NavObstacleShape::Box(w.obstacle.center, w.obstacle.size * 0.5f,
                                                  glm::radians(w.obstacle.yawDegrees)));
        nav.ApplyObstacleChanges();
    }
    return {};
}

}  // namespace ww::bench
