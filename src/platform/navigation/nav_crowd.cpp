#include "platform/navigation/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/nav_world.h"

namespace ww {

namespace {
constexpr int kMaxPath = 256;           // polygons per corridor
constexpr float kPlaceRadius = 5.0f;    // how far an agent may be put back on the mesh
constexpr float kCornerRefresh = 0.5f;  // seconds between corner refreshes on a straight run
constexpr float kPartialReplan = 1.0f;  // seconds between new tries for a partial path
constexpr int kMaxNeighbours = 16;
constexpr float kHeldByWall = 0.5f;  // cosine: a push within 60 degrees of the wall's way
constexpr float kSidestep = 0.5f;    // of the overlap, to the right of the heading

Vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}
float Dist2D(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

NavCrowd::Agent::Agent()
    : corridor(std::make_unique<dtPathCorridor>()), filter(std::make_unique<dtQueryFilter>()) {
    corridor->init(kMaxPath);
}
NavCrowd::Agent::~Agent() = default;

NavCrowd::NavCrowd(NavWorld& world) : world_(world), pathBuffer_(kMaxPath) {}
NavCrowd::~NavCrowd() = default;

NavCrowd::Agent* NavCrowd::Find(NavHandle h) const {
    if (!h || h.index >= slots_.size()) return nullptr;
    Agent* a = slots_[h.index].get();
    return a && a->generation == h.generation && a->denseIndex >= 0 ? a : nullptr;
}

bool NavCrowd::Contains(NavHandle h) const {
    return Find(h) != nullptr;
}

NavHandle NavCrowd::Add(const Vec3& position, const NavAgentParams& params, float yawDegrees) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = std::uint32_t(slots_.size());
        slots_.push_back(std::make_unique<Agent>());
    }
    std::uint32_t generation = slots_[slot]->generation + 1;
    slots_[slot] = std::make_unique<Agent>();
    Agent& a = *slots_[slot];
    a.slot = slot;
    a.generation = generation;
    a.params = params;
    a.yaw = yawDegrees;
    a.destination = position;
    a.denseIndex = int(active_.size());
    active_.push_back(&a);
    Place(a, position, kPlaceRadius);
    return NavHandle{slot, generation};
}

void NavCrowd::Remove(NavHandle h) {
    Agent* a = Find(h);
    if (!a) return;
    Agent* last = active_.back();
    active_[std::size_t(a->denseIndex)] = last;
    last->denseIndex = a->denseIndex;
    active_.pop_back();
    a->denseIndex = -1;
    a->onMesh = a->hasPath = false;
    freeSlots_.push_back(a->slot);
}

bool NavCrowd::Place(Agent& a, const Vec3& position, float searchRadius) {
    a.pos[0] = position.x;
    a.pos[1] = position.y;
    a.pos[2] = position.z;
    a.onMesh = false;
    a.hasPath = false;
    a.cornerCount = 0;
    a.block[0] = a.block[1] = 0;
    if (!world_.built()) return false;
    if (a.filterMask != a.params.areaMask || a.filter->getIncludeFlags() == 0) {
        a.filterMask = a.params.areaMask;
        a.filter->setIncludeFlags(NavMaskToFlags(a.params.areaMask));
    }
    Vec3 nearest;
    dtPolyRef ref = world_.NearestPoly(position, 0.5f, searchRadius, world_.settings().agentHeight,
                                       *a.filter, nearest);
    if (!ref) {
        a.corridor->reset(0, a.pos);
        return false;
    }
    a.pos[0] = nearest.x;
    a.pos[1] = nearest.y;
    a.pos[2] = nearest.z;
    a.corridor->reset(ref, a.pos);
    a.firstPoly = ref;
    a.pathCount = 1;
    a.onMesh = true;
    return true;
}

NavAgentParams* NavCrowd::params(NavHandle h) {
    Agent* a = Find(h);
    return a ? &a->params : nullptr;
}

bool NavCrowd::SetDestination(NavHandle h, const Vec3& target) {
    Agent* a = Find(h);
    if (!a) return false;
    a->destination = target;
    return Plan(*a);
}

// Plans the whole path now and writes it into the corridor.
bool NavCrowd::Plan(Agent& a) {
    a.replanAge = 0;
    if (!a.onMesh || !world_.built()) return false;
    if (a.filterMask != a.params.areaMask) {
        a.filterMask = a.params.areaMask;
        a.filter->setIncludeFlags(NavMaskToFlags(a.params.areaMask));
    }
    dtNavMeshQuery* q = world_.query();
    dtPolyRef start = a.corridor->getFirstPoly();
    if (!start || !world_.navMesh()->isValidPolyRef(start)) {
        if (!Place(a, ToVec(a.pos), kPlaceRadius)) return false;
        start = a.corridor->getFirstPoly();
    }
    const auto& s = world_.settings();
    Vec3 end;
    float far = std::max(glm::length(world_.boundsMax() - world_.boundsMin()), 1.0f);
    dtPolyRef endRef = world_.NearestPoly(a.destination, 1.0f, far, s.agentHeight, *a.filter, end);
    if (!endRef) return false;
    float endPos[3] = {end.x, end.y, end.z};
    int n = 0;
    dtStatus status =
        q->findPath(start, endRef, a.pos, endPos, a.filter.get(), pathBuffer_.data(), &n, kMaxPath);
    if (dtStatusFailed(status) || n == 0) return false;
    bool complete = pathBuffer_[std::size_t(n) - 1] == endRef;
    if (!complete) q->closestPointOnPoly(pathBuffer_[std::size_t(n) - 1], endPos, endPos, nullptr);
    const float reach = s.agentRadius + 2 * s.cellSize;
    complete = complete && glm::distance(end, a.destination) <= std::max(reach, s.agentHeight);
    a.truncated = n == kMaxPath && !complete;
    a.corridor->setCorridor(endPos, pathBuffer_.data(), n);
    a.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    a.hasPath = true;
    a.firstPoly = a.corridor->getFirstPoly();
    a.pathCount = a.corridor->getPathCount();
    RefreshCorners(a);
    return true;
}

void NavCrowd::ResetPath(NavHandle h) {
    Agent* a = Find(h);
    if (!a || !a->hasPath) return;
    a->hasPath = false;
    a->status = NavMeshPathStatus::PathInvalid;
    a->cornerCount = 0;
    a->corridor->reset(a->corridor->getFirstPoly(), a->pos);
}

bool NavCrowd::Warp(NavHandle h, const Vec3& position) {
    Agent* a = Find(h);
    if (!a) return false;
    bool hadPath = a->hasPath;
    if (!Place(*a, position, kPlaceRadius)) return false;
    a->vel[0] = a->vel[1] = a->vel[2] = 0;
    if (hadPath) Plan(*a);
    return true;
}

Vec3 NavCrowd::position(NavHandle h) const {
    const Agent* a = Find(h);
    return a ? ToVec(a->pos) : Vec3{0, 0, 0};
}
Vec3 NavCrowd::velocity(NavHandle h) const {
    const Agent* a = Find(h);
    return a ? ToVec(a->vel) : Vec3{0, 0, 0};
}
Vec3 NavCrowd::destination(NavHandle h) const {
    const Agent* a = Find(h);
    return a ? a->destination : Vec3{0, 0, 0};
}
float NavCrowd::yawDegrees(NavHandle h) const {
    const Agent* a = Find(h);
    return a ? a->yaw : 0;
}
bool NavCrowd::hasPath(NavHandle h) const {
    const Agent* a = Find(h);
    return a && a->hasPath;
}
bool NavCrowd::onMesh(NavHandle h) const {
    const Agent* a = Find(h);
    return a && a->onMesh;
}
NavMeshPathStatus NavCrowd::pathStatus(NavHandle h) const {
    const Agent* a = Find(h);
    return a && a->hasPath ? a->status : NavMeshPathStatus::PathInvalid;
}

float NavCrowd::RemainingDistance(NavHandle h) {
    Agent* a = Find(h);
    if (!a || !a->hasPath || !world_.built()) return 0;
    constexpr int kMax = 64;
    float verts[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef polys[kMax];
    int n = a->corridor->findCorners(verts, flags, polys, kMax, world_.query(), a->filter.get());
    float total = 0;
    const float* prev = a->pos;
    for (int i = 0; i < n; ++i) {
        total += std::sqrt(dtVdistSqr(prev, &verts[i * 3]));
        prev = &verts[i * 3];
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END))
        total += std::sqrt(dtVdistSqr(prev, a->corridor->getTarget()));
    return total;
}

void NavCrowd::RefreshCorners(Agent& a) {
    a.cornerCount = a.corridor->findCorners(a.corners, a.cornerFlags, a.cornerPolys,
                                            Agent::kMaxCorners, world_.query(), a.filter.get());
    a.cornersDirty = false;
    // Stagger the periodic refresh so agents do not all refresh on one frame.
    a.cornerAge = float(a.slot % 8) * (kCornerRefresh / 8);
}

void NavCrowd::Relocate() {
    for (Agent* a : active_) {
        bool hadPath = a->hasPath;
        Place(*a, ToVec(a->pos), kPlaceRadius);
        if (hadPath) Plan(*a);
    }
}

// Carving rebuilt some tiles: their polygons have new references, so every
// corridor through them is stale. Agents standing on a rebuilt tile are put
// back on the mesh; stale and partial paths are planned again.
void NavCrowd::RepairCorridors() {
    const dtNavMesh* mesh = world_.navMesh();
    for (Agent* a : active_) {
        if (!a->onMesh) continue;
        if (!mesh->isValidPolyRef(a->corridor->getFirstPoly())) {
            bool hadPath = a->hasPath;
            if (!Place(*a, ToVec(a->pos), kPlaceRadius)) continue;
            if (hadPath) Plan(*a);
            continue;
        }
        if (!a->hasPath) continue;
        bool valid = a->status == NavMeshPathStatus::PathComplete;
        const dtPolyRef* path = a->corridor->getPath();
        for (int i = 0, n = a->corridor->getPathCount(); valid && i < n; ++i)
            valid = mesh->isValidPolyRef(path[i]);
        if (!valid) Plan(*a);
    }
}

void NavCrowd::Update(float dt, bool tilesChanged) {
    if (!world_.built() || active_.empty()) return;
    if (tilesChanged) RepairCorridors();
    if (dt <= 0) return;
    for (Agent* a : active_) Steer(*a, dt);
    Separate();
    for (Agent* a : active_) Move(*a, dt);
}

// Desired velocity along the cached corners, braking to stop at the
// stopping distance; then the velocity turns towards it within the
// acceleration limit.
void NavCrowd::Steer(Agent& a, float dt) {
    float desired[3] = {0, 0, 0};
    a.heading[0] = a.heading[1] = 0;
    if (a.onMesh && a.hasPath && !a.params.stopped) {
        // A path cut short by the corridor's length is extended as the agent walks.
        if (a.truncated && (a.replanAge += dt) > kPartialReplan) Plan(a);
        a.cornerAge += dt;
        if (a.cornersDirty || a.cornerAge > kCornerRefresh) RefreshCorners(a);
        if (a.cornerCount > 0) {
            const float* next = a.corners;
            float dist = Dist2D(a.pos, next);
            float speed = a.params.speed;
            if (a.cornerFlags[a.cornerCount - 1] & DT_STRAIGHTPATH_END) {
                float remaining = dist;
                for (int i = 1; i < a.cornerCount; ++i)
                    remaining += Dist2D(&a.corners[(i - 1) * 3], &a.corners[i * 3]);
                float toStop = remaining - a.params.stoppingDistance;
                if (toStop <= 0.01f) {
                    speed = 0;
                } else {
                    if (a.params.autoBraking)
                        speed = std::min(speed, std::sqrt(2 * a.params.acceleration * toStop));
                    speed = std::min(speed, toStop / dt);  // land on the stop, not past it
                }
            }
            if (dist > 1e-5f && speed > 0) {
                desired[0] = (next[0] - a.pos[0]) / dist * speed;
                desired[2] = (next[2] - a.pos[2]) / dist * speed;
                a.heading[0] = (next[0] - a.pos[0]) / dist;
                a.heading[1] = (next[2] - a.pos[2]) / dist;
            }
        }
    }
    float dv[3] = {desired[0] - a.vel[0], 0, desired[2] - a.vel[2]};
    float len = std::sqrt(dv[0] * dv[0] + dv[2] * dv[2]);
    float maxDv = a.params.acceleration * dt;
    if (len > maxDv) {
        dv[0] *= maxDv / len;
        dv[2] *= maxDv / len;
    }
    a.vel[0] += dv[0];
    a.vel[1] = 0;
    a.vel[2] += dv[2];
}

// Agents that overlap push each other apart by half the overlap, up to
// kMaxNeighbours of them: enough to keep a crowd from stacking, and cheap.
// Three rules keep a dense crowd moving:
// - an agent that a wall held back in its last move gives no way in that
//   direction: the neighbour pushing it there takes the whole push, so a
//   crowd pressed against a wall or into a corner spreads along it instead
//   of piling onto the one point the wall leaves;
// - agents on one point split along a direction of their own pair, so a pile
//   fans out instead of lining up along one axis (into a wall, maybe);
// - an agent with a neighbour in its way that is not walking off ahead of it
//   steps to its own right as well: two agents meeting head-on on one line
//   (both hugging the inside of a bend) pass instead of holding each other.
void NavCrowd::Separate() {
    bodies_.resize(active_.size());
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f, maxR = 0.1f;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Agent& a = *active_[i];
        bodies_[i] = {a.pos[0],     a.pos[2],   a.params.radius, a.vel[0], a.vel[2], a.heading[0],
                      a.heading[1], a.block[0], a.block[1],      a.slot,   a.onMesh};
        minX = std::min(minX, a.pos[0]);
        maxX = std::max(maxX, a.pos[0]);
        minZ = std::min(minZ, a.pos[2]);
        maxZ = std::max(maxZ, a.pos[2]);
        maxR = std::max(maxR, a.params.radius);
        a.disp[0] = a.disp[1] = a.disp[2] = 0;
    }
    cellSize_ = 2 * maxR;
    gridMinX_ = minX;
    gridMinZ_ = minZ;
    gridW_ = std::min(int((maxX - minX) / cellSize_) + 1, 4096);
    gridH_ = std::min(int((maxZ - minZ) / cellSize_) + 1, 4096);
    const std::size_t cells = std::size_t(gridW_) * std::size_t(gridH_);
    if (cells > 4 * 1024 * 1024) return;  // agents spread over an absurd area
    FillGrid(cells);
    for (std::size_t i = 0; i < active_.size(); ++i)
        if (bodies_[i].onMesh) PushFromNeighbours(i, *active_[i]);
}

void NavCrowd::FillGrid(std::size_t cells) {
    cellStart_.assign(cells + 1, 0);
    agentCell_.resize(bodies_.size());
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        int cx, cz;
        CellOf(bodies_[i], cx, cz);
        agentCell_[i] = cz * gridW_ + cx;
        ++cellStart_[std::size_t(agentCell_[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(bodies_.size());
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        cellItems_[std::size_t(cellFill_[std::size_t(agentCell_[i])]++)] = int(i);
}

void NavCrowd::CellOf(const Body& b, int& cx, int& cz) const {
    cx = std::clamp(int((b.x - gridMinX_) / cellSize_), 0, gridW_ - 1);
    cz = std::clamp(int((b.z - gridMinZ_) / cellSize_), 0, gridH_ - 1);
}

void NavCrowd::PushFromNeighbours(std::size_t i, Agent& agent) const {
    const Body& a = bodies_[i];
    int cx, cz, found = 0;
    CellOf(a, cx, cz);
    for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, gridH_ - 1); ++z)
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, gridW_ - 1); ++x) {
            const int c = z * gridW_ + x;
            for (int k = cellStart_[std::size_t(c)]; k < cellStart_[std::size_t(c) + 1]; ++k) {
                const std::size_t j = std::size_t(cellItems_[std::size_t(k)]);
                if (j == i || !bodies_[j].onMesh) continue;
                if (Push(a, bodies_[j], agent.disp) && ++found >= kMaxNeighbours) return;
            }
        }
}

// The push on `a` from `b`, added to `disp`; false when they do not overlap.
bool NavCrowd::Push(const Body& a, const Body& b, float* disp) {
    float nx = a.x - b.x, nz = a.z - b.z;
    const float d2 = nx * nx + nz * nz, r = a.radius + b.radius;
    if (d2 >= r * r) return false;
    float d = std::sqrt(d2);
    if (d < 1e-4f) {
        // The pair's own direction, from both slots; each side takes one end.
        const std::uint32_t lo = std::min(a.slot, b.slot), hi = std::max(a.slot, b.slot);
        const float angle =
            float((lo * 2654435761u) ^ (hi * 40503u)) * (6.2831853f / 4294967296.0f);
        const float sign = a.slot < b.slot ? 1.0f : -1.0f;
        nx = sign * std::cos(angle);
        nz = sign * std::sin(angle);
        d = 0;
    } else {
        nx /= d;
        nz /= d;
    }
    const float overlap = r - d;
    const bool aHeld = nx * a.blockX + nz * a.blockZ > kHeldByWall;
    const bool bHeld = -(nx * b.blockX + nz * b.blockZ) > kHeldByWall;
    const float share = aHeld == bHeld ? 0.5f : (aHeld ? 0.0f : 1.0f);
    disp[0] += nx * overlap * share;
    disp[2] += nz * overlap * share;
    // b stands in a's way (within 45 degrees of where a heads) and does not
    // walk off ahead of it at half a's pace or more: a steps to its right.
    const bool inTheWay = -(nx * a.hx + nz * a.hz) > 0.7071f;
    const float pace = std::sqrt(a.vx * a.vx + a.vz * a.vz);
    if (inTheWay && b.vx * a.hx + b.vz * a.hz <= 0.5f * pace) {
        disp[0] += a.hz * overlap * kSidestep;  // a's right: (hz, -hx)
        disp[2] -= a.hx * overlap * kSidestep;
    }
    return true;
}

void NavCrowd::Move(Agent& a, float dt) {
    if (!a.onMesh) return;
    float moveX = a.vel[0] * dt + a.disp[0] * 0.5f;
    float moveZ = a.vel[2] * dt + a.disp[2] * 0.5f;
    if (moveX * moveX + moveZ * moveZ < 1e-10f) return;
    float target[3] = {a.pos[0] + moveX, a.pos[1], a.pos[2] + moveZ};
    const float fromX = a.pos[0], fromZ = a.pos[2];
    a.corridor->movePosition(target, world_.query(), a.filter.get());
    dtVcopy(a.pos, a.corridor->getPos());
    // The part of the move the mesh's edge cut off points into the wall that
    // holds the agent; the next separation step reads it.
    const float lostX = moveX - (a.pos[0] - fromX), lostZ = moveZ - (a.pos[2] - fromZ);
    const float lost = std::sqrt(lostX * lostX + lostZ * lostZ);
    const bool held = lost > 1e-4f && lost * lost > 0.01f * (moveX * moveX + moveZ * moveZ);
    a.block[0] = held ? lostX / lost : 0;
    a.block[1] = held ? lostZ / lost : 0;
    // The corridor was trimmed or its start moved: the cached corners are stale.
    if (a.corridor->getFirstPoly() != a.firstPoly || a.corridor->getPathCount() != a.pathCount) {
        a.firstPoly = a.corridor->getFirstPoly();
        a.pathCount = a.corridor->getPathCount();
        a.cornersDirty = true;
    } else if (a.cornerCount > 0 && !(a.cornerFlags[0] & DT_STRAIGHTPATH_END) &&
               Dist2D(a.pos, a.corners) < std::max(0.1f, a.params.speed * dt * 1.5f)) {
        a.cornersDirty = true;  // about to pass the first corner
    }
    // Face the way the agent walks, turning at most angularSpeed per second.
    float speed2 = a.vel[0] * a.vel[0] + a.vel[2] * a.vel[2];
    if (speed2 > 0.01f) {
        float want = std::atan2(a.vel[0], a.vel[2]) * 57.2957795f;
        float diff = std::remainder(want - a.yaw, 360.0f);
        float step = a.params.angularSpeed * dt;
        a.yaw += std::clamp(diff, -step, step);
    }
}

}  // namespace ww
