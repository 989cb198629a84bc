#pragma once
// The engine's navigation world: one mesh built from a level's walkable
// triangles, the obstacles that carve it and the agents that walk it.
// Each frame, after the components' Update, it applies the obstacle changes
// made before this frame, then moves the agents and writes their transforms.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_types.h"
#include "platform/navigation/nav_world.h"

namespace ww {

class NavMeshAgent;
class NavMeshObstacle;

class NavigationSystem final : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    // The current engine's system, added to it when missing.
    static NavigationSystem& Get();
    // The current engine's system if it has one; never creates it.
    static NavigationSystem* Find();

    // Replaces the mesh. On failure the mesh is empty and the reason is logged.
    bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool isBuilt() const { return world_.built(); }
    const std::string& lastError() const { return lastError_; }
    const NavMeshBuildSettings& settings() const { return world_.settings(); }
    // Grows every time tiles are rebuilt: cached query answers older than it are stale.
    std::uint64_t meshVersion() const { return meshVersion_; }

    // Carving. Changes take effect at the navigation update of the next frame.
    NavHandle AddObstacle(const NavObstacleShape& shape);
    void MoveObstacle(NavHandle obstacle, const NavObstacleShape& shape);
    void RemoveObstacle(NavHandle obstacle);
    bool IsObstacleCarved(NavHandle obstacle) const;
    std::size_t obstacleCount() const;
    // Applies every pending change now (scene set-up, tools, benchmarks).
    void ApplyObstacleChanges() { ApplyObstacles(true); }

    // Queries (NavMesh forwards to these).
    bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask);
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    NavMeshTriangulation CalculateTriangulation() const { return world_.Triangulate(); }

    NavCrowd& crowd() { return crowd_; }
    NavWorld& world() { return world_; }

    // Components announce themselves while enabled.
    void RegisterAgent(NavMeshAgent* agent, NavHandle handle);
    void UnregisterAgent(NavHandle handle);
    void RegisterObstacle(NavMeshObstacle* obstacle);
    void UnregisterObstacle(NavMeshObstacle* obstacle);

    void OnUpdate() override;
    void OnEndOfFrame() override;

private:
    struct Obstacle;
    Obstacle* FindObstacle(NavHandle h);
    const Obstacle* FindObstacle(NavHandle h) const;
    void MarkDirty(Obstacle& o);
    bool ApplyObstacles(bool all);
    void Uncarve(Obstacle& o);
    void Carve(Obstacle& o);
    void SplitIntoPieces(const NavObstacleShape& shape, int depth,
                         std::vector<NavObstacleShape>& out);
    void Request(const dtCompressedTileRef* tiles, int count);
    void FlushRequests();
    dtPolyRef EndpointPoly(const Vec3& p, const dtQueryFilter& filter, Vec3& nearest);
    void WriteAgentTransforms();

    NavWorld world_;
    NavCrowd crowd_;
    std::string lastError_;
    std::uint64_t meshVersion_ = 1;
    std::vector<Obstacle> obstacles_;
    std::vector<std::uint32_t> freeObstacles_;
    std::size_t liveObstacles_ = 0;
    // Requests sent to the tile cache since its last update, and the tiles
    // they rebuild: the cache holds 64 of each, and drops what does not fit.
    int pendingRequests_ = 0;
    std::vector<dtCompressedTileRef> pendingTiles_;
    bool tilesRebuilt_ = false;
    std::vector<NavMeshObstacle*> obstacleComponents_;
    std::vector<NavMeshAgent*> agentComponents_;  // indexed by crowd slot
    // Answers of recent endpoint look-ups; repeated reachability checks from
    // the same points skip the polygon search.
    struct CachedPoint {
        Vec3 point{0, 0, 0};
        Vec3 nearest{0, 0, 0};
        dtPolyRef ref = 0;
        unsigned short flags = 0;
        std::uint64_t version = 0;
    };
    std::vector<CachedPoint> pointCache_;
    std::size_t pointCacheNext_ = 0;
    std::unique_ptr<dtQueryFilter> queryFilter_;
    std::vector<dtPolyRef> pathBuffer_;
    std::vector<float> straightBuffer_;
};

}  // namespace ww
