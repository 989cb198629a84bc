/*
 * Wraps a Detour crowd and a separate path query over one borrowed navmesh, which must outlive
 * both. Add places an agent and plans its whole route on the spot through SetPath, Update then
 * moves all agents one step, and speed and position read the result by the index Add returned.
 */
#pragma once
// A bare dtCrowd next to our agent layer: the reference the navigation and
// battle benchmarks divide by. Avoidance on (its "good" preset) or off,
// separation on, paths planned at once and written straight into the
// corridors (the crowd's own path queue is too slow to compare against).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "platform/engine/math.h"

namespace ww::bench {

class BareCrowd {
public:
    BareCrowd(dtNavMesh* mesh, int maxAgents, bool avoidance = true, float maxRadius = 0.6f)
        : crowd_(dtAllocCrowd()), query_(dtAllocNavMeshQuery()), avoidance_(avoidance) {
        crowd_->init(maxAgents, maxRadius, mesh);
        query_->init(mesh, 4096);
        // Slot 0 serves only as the base for the copy; the tuned set goes into slot 2, which Add
        // selects through obstacleAvoidanceType.
        dtObstacleAvoidanceParams good = *crowd_->getObstacleAvoidanceParams(0);
        good.velBias = 0.5f;
        good.adaptiveDivs = 7;
        good.adaptiveRings = 2;
        good.adaptiveDepth = 3;
        crowd_->setObstacleAvoidanceParams(2, &good);
    }
    ~BareCrowd() {
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
    }
    // The destructor frees both raw pointers, so a copy would free them twice.
    BareCrowd(const BareCrowd&) = delete;
    BareCrowd& operator=(const BareCrowd&) = delete;

    int Add(const Vec3& at, const Vec3& goal, float radius = 0.5f, float speed = 3.5f) {
        dtCrowdAgentParams p{};
        p.radius = radius;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = speed;
        // Ranges scale with size: radius 0.5 gives a 6 m neighbour query and a 15 m path
        // optimization range.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | (avoidance_ ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
        p.obstacleAvoidanceType = 2;
        float pos[3] = {at.x, at.y, at.z};
        // Gives -1 when all maxAgents slots are taken. Nothing removes agents, so indices run 0,
        // 1, 2 in the order of adding.
        int idx = crowd_->addAgent(pos, &p);
        if (idx >= 0) SetPath(idx, goal);
        return idx;
    }
    void SetPath(int idx, const Vec3& goal) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
        const float ext[3] = {2, 4, 2};
        float g[3] = {goal.x, goal.y, goal.z}, gp[3];
        dtPolyRef goalRef = 0;
        query_->findNearestPoly(g, ext, &filter_, &goalRef, gp);
        dtPolyRef start = ag->corridor.getFirstPoly();
        int n = 0;
        query_->findPath(start, goalRef, ag->npos, gp, &filter_, path_, &n, 256);
        // With no path found, the agent keeps its previous corridor and target.
        if (n == 0) return;
        ag->corridor.setCorridor(gp, path_, n);
        ag->targetRef = path_[n - 1];
        dtVcopy(ag->targetPos, gp);
        // Marked valid by hand so that update follows this corridor instead of waiting for a
        // queued request.
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        // Partial when the route ends on another polygon than the goal's, as when the goal cannot
        // be reached.
        ag->partial = path_[n - 1] != goalRef;
    }
    void Update(float dt) { crowd_->update(dt, nullptr); }
    float speed(int idx) const {
        const float* v = crowd_->getAgent(idx)->vel;
        return std::sqrt(v[0] * v[0] + v[2] * v[2]);
    }
    Vec3 position(int idx) const {
        const float* p = crowd_->getAgent(idx)->npos;
        return {p[0], p[1], p[2]};
    }

private:
    dtCrowd* crowd_;
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    dtPolyRef path_[256];
    bool avoidance_;
};

}  // namespace ww::bench
