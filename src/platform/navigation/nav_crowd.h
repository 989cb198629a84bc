#pragma once
// Our agent simulation on Detour's lower-level pieces. Paths are planned at
// once with dtNavMeshQuery::findPath and written into each agent's
// dtPathCorridor, so every agent has its path in the frame it asked for one
// (DetourCrowd's own queue serves a few paths per frame). Corners of the
// corridor are cached and refreshed only when the corridor changes, a corner
// is reached, or a short time has passed. Agents are kept apart by a cheap
// push on a uniform grid instead of velocity sampling (up to 16 overlapping
// neighbours per agent and step, see Separate): the push gives way to walls,
// splits agents on one point, and sends an agent with someone in its way to
// its right. Moves stay on the mesh: no push carries an agent through a wall
// or a carved obstacle.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/navigation/nav_types.h"

class dtQueryFilter;
class dtPathCorridor;
typedef unsigned int dtPolyRef;

namespace ww {

class NavWorld;

struct NavAgentParams {
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    bool stopped = false;
    bool autoBraking = true;
    int areaMask = -1;
};

class NavCrowd {
public:
    explicit NavCrowd(NavWorld& world);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // The agent is placed on the nearest polygon within a few units, if any.
    NavHandle Add(const Vec3& position, const NavAgentParams& params, float yawDegrees = 0);
    void Remove(NavHandle agent);
    bool Contains(NavHandle agent) const;
    std::size_t size() const { return active_.size(); }

    NavAgentParams* params(NavHandle agent);
    bool SetDestination(NavHandle agent, const Vec3& target);
    void ResetPath(NavHandle agent);
    bool Warp(NavHandle agent, const Vec3& position);

    Vec3 position(NavHandle agent) const;
    Vec3 velocity(NavHandle agent) const;
    Vec3 destination(NavHandle agent) const;
    float yawDegrees(NavHandle agent) const;
    bool hasPath(NavHandle agent) const;
    bool onMesh(NavHandle agent) const;
    NavMeshPathStatus pathStatus(NavHandle agent) const;
    float RemainingDistance(NavHandle agent);

    // One simulation step. `tilesChanged` says carving rebuilt tiles since the
    // last step, so corridors through them must be checked.
    void Update(float dt, bool tilesChanged);
    // After the mesh was rebuilt or cleared: place every agent again.
    void Relocate();

    // Visits every agent on the mesh: f(handle, position, yawDegrees).
    template <typename F>
    void ForEach(F&& f) const;

    struct Agent;

private:
    Agent* Find(NavHandle h) const;
    bool Place(Agent& a, const Vec3& position, float searchRadius);
    bool Plan(Agent& a);
    void RefreshCorners(Agent& a);
    void RepairCorridors();
    // What the separation reads of an agent, copied once per step so that
    // the neighbour loops walk one flat array.
    struct Body {
        float x, z, radius;
        float vx, vz;          // steering velocity
        float hx, hz;          // where it heads (unit), or zero
        float blockX, blockZ;  // the wall's way in its last move, or zero
        std::uint32_t slot;
        bool onMesh;
    };
    void Steer(Agent& a, float dt);
    void Separate();
    void FillGrid(std::size_t cells);
    void CellOf(const Body& b, int& cx, int& cz) const;
    void PushFromNeighbours(std::size_t i, Agent& agent) const;
    static bool Push(const Body& a, const Body& b, float* disp);
    void Move(Agent& a, float dt);

    NavWorld& world_;
    std::vector<std::unique_ptr<Agent>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Agent*> active_;
    std::vector<dtPolyRef> pathBuffer_;
    // Uniform grid rebuilt every step for the separation push; the buffers
    // keep their size from step to step, so a step allocates nothing.
    std::vector<int> cellStart_, cellItems_, agentCell_, cellFill_;
    std::vector<Body> bodies_;  // by dense index
    float cellSize_ = 2.0f;
    int gridW_ = 0, gridH_ = 0;
    float gridMinX_ = 0, gridMinZ_ = 0;
};

struct NavCrowd::Agent {
    Agent();
    ~Agent();
    std::uint32_t slot = 0, generation = 0;
    int denseIndex = -1;
    NavAgentParams params;
    std::unique_ptr<dtPathCorridor> corridor;
    std::unique_ptr<dtQueryFilter> filter;
    int filterMask = -1;
    float pos[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float disp[3] = {0, 0, 0};
    float block[2] = {0, 0};    // x, z: where the mesh's edge stopped its last move
    float heading[2] = {0, 0};  // x, z: towards its next corner while it walks
    Vec3 destination{0, 0, 0};
    float yaw = 0;
    bool onMesh = false;
    bool hasPath = false;
    bool truncated = false;  // the path filled the corridor before reaching its end
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // Cached corridor corners.
    static constexpr int kMaxCorners = 4;
    float corners[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
    int cornerCount = 0;
    bool cornersDirty = true;
    float cornerAge = 0;
    float replanAge = 0;
    dtPolyRef firstPoly = 0;
    int pathCount = 0;
};

template <typename F>
void NavCrowd::ForEach(F&& f) const {
    for (const Agent* a : active_)
        if (a->onMesh)
            f(NavHandle{a->slot, a->generation}, Vec3{a->pos[0], a->pos[1], a->pos[2]}, a->yaw);
}

}  // namespace ww
