/*
 * Owns the navigation world and its crowd, and keeps the two in step while obstacles change. A
 * change stores the shape and marks a slot dirty; ApplyObstacles later swaps the old pieces for
 * new ones through Uncarve and Carve, which announce touched tiles to Request so that
 * FlushRequests can rebuild them in batches. A rebuild raises meshVersion_, which voids cached
 * query endpoints, and tilesRebuilt_, which the next crowd step receives. Position and path
 * queries read the same world and share one filter. OnUpdate carves, steps the crowd and writes
 * transforms back; OnEndOfFrame then collects obstacle changes.
 */
#include "platform/navigation/navigation_system.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"

namespace ww {

namespace {
constexpr int kMaxPendingRequests = 64;  // dtTileCache's request queue
constexpr int kMaxPendingTiles = 64;     // dtTileCache's rebuild list
constexpr int kMaxTilesPerPiece = 8;     // tiles one obstacle may touch
// Caps both the polygons in a path corridor and the corners of the straightened path.
constexpr int kMaxPath = 256;
constexpr std::size_t kPointCacheSize = 16;
}  // namespace

// A slot in obstacles_, named by index plus generation. After removal it keeps its pieces until
// ApplyObstacles has taken the carving away, so it must not be reused before then.
struct NavigationSystem::Obstacle {
    std::uint32_t generation = 0;
    bool alive = false;  // the handle names it
    bool dirty = false;  // its carving differs from what it should be
    int stamp = 0;       // frame of the first change not applied yet
    NavObstacleShape shape;
    std::vector<dtObstacleRef> pieces;
};

NavigationSystem::NavigationSystem()
    : crowd_(world_),
      pointCache_(kPointCacheSize),
      queryFilter_(std::make_unique<dtQueryFilter>()),
      pathBuffer_(kMaxPath),
      straightBuffer_(kMaxPath * 3) {}

// Defined here because destroying the members needs Obstacle and dtQueryFilter as complete types.
NavigationSystem::~NavigationSystem() = default;

// Creates the system on first use and needs a current engine. Find() is the variant that creates
// nothing and gives null when there is no engine or no system.
NavigationSystem& NavigationSystem::Get() {
    Engine& engine = Engine::current();
    if (auto* system = engine.GetSystem<NavigationSystem>()) return *system;
    return *engine.AddSystem(std::make_unique<NavigationSystem>());
}

NavigationSystem* NavigationSystem::Find() {
    return Engine::exists() ? Engine::current().GetSystem<NavigationSystem>() : nullptr;
}

bool NavigationSystem::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
    for (Obstacle& o : obstacles_) o.pieces.clear();  // they die with the old cache
    pendingRequests_ = 0;
    pendingTiles_.clear();
    lastError_.clear();
    bool ok = world_.Build(source, settings, lastError_);
    // Raised after a failed build too, since polygon references cached from the old mesh are void
    // either way.
    ++meshVersion_;
    if (!ok) Log::Error("Navigation mesh not built: " + lastError_);
    // Standing obstacles carve the new mesh at the next update.
    for (Obstacle& o : obstacles_)
        if (o.alive) {
            o.dirty = true;
            // -1 lies before any frame index, so the next update carves the obstacle without the
            // usual wait of one frame.
            o.stamp = -1;
        }
    crowd_.Relocate();
    return ok;
}

void NavigationSystem::Clear() {
    // Live obstacles outlast the mesh: they lose their pieces here but stay dirty until a later
    // Build gives them something to carve.
    for (Obstacle& o : obstacles_) o.pieces.clear();
    pendingRequests_ = 0;
    pendingTiles_.clear();
    world_.Clear();
    ++meshVersion_;
    for (Obstacle& o : obstacles_)
        if (o.alive) {
            o.dirty = true;
            o.stamp = -1;
        }
    crowd_.Relocate();
}

// ---- obstacles ----

NavigationSystem::Obstacle* NavigationSystem::FindObstacle(NavHandle h) {
    if (!h || h.index >= obstacles_.size()) return nullptr;
    Obstacle& o = obstacles_[h.index];
    // The generation turns away old handles: once slot 3 is reused its generation has gone from 1
    // to 2, so a handle {3, 1} finds nothing.
    return o.alive && o.generation == h.generation ? &o : nullptr;
}
const NavigationSystem::Obstacle* NavigationSystem::FindObstacle(NavHandle h) const {
    return const_cast<NavigationSystem*>(this)->FindObstacle(h);
}

// The stamp makes ApplyObstacles(false) wait for a later frame. An obstacle changed in frames 10
// and 11 before being applied keeps stamp 10, so it is due from frame 11 on, with its latest
// shape.
void NavigationSystem::MarkDirty(Obstacle& o) {
    // Keep the first stamp: an obstacle changed every frame still gets carved.
    if (!o.dirty) o.stamp = Engine::exists() ? Engine::current().frameIndex() : -1;
    o.dirty = true;
}

NavHandle NavigationSystem::AddObstacle(const NavObstacleShape& shape) {
    std::uint32_t index;
    if (!freeObstacles_.empty()) {
        index = freeObstacles_.back();
        freeObstacles_.pop_back();
    } else {
        index = std::uint32_t(obstacles_.size());
        obstacles_.emplace_back();
    }
    Obstacle& o = obstacles_[index];
    // Raised on each use of the slot, so handles to its former obstacle stop matching.
    ++o.generation;
    o.alive = true;
    o.dirty = false;
    o.shape = shape;
    MarkDirty(o);
    ++liveObstacles_;
    return NavHandle{index, o.generation};
}

void NavigationSystem::MoveObstacle(NavHandle h, const NavObstacleShape& shape) {
    if (Obstacle* o = FindObstacle(h)) {
        o->shape = shape;
        MarkDirty(*o);
    }
}

void NavigationSystem::RemoveObstacle(NavHandle h) {
    if (Obstacle* o = FindObstacle(h)) {
        o->alive = false;  // the slot is reused once its carving is gone
        MarkDirty(*o);
        --liveObstacles_;
    }
}

// False while a change waits, and also when the cache accepted none of the obstacle's pieces.
bool NavigationSystem::IsObstacleCarved(NavHandle h) const {
    const Obstacle* o = FindObstacle(h);
    return o && !o->dirty && !o->pieces.empty();
}

std::size_t NavigationSystem::obstacleCount() const {
    return liveObstacles_;
}

// With `all` set, changes made in the current frame are applied too. Returns whether any slot was
// processed, which can be true without a tile being rebuilt, as when an obstacle is removed while
// there is no mesh.
bool NavigationSystem::ApplyObstacles(bool all) {
    const int frame = Engine::exists() ? Engine::current().frameIndex() : 0;
    bool changed = false;
    for (std::uint32_t i = 0; i < obstacles_.size(); ++i) {
        Obstacle& o = obstacles_[i];
        if (!o.dirty || (!all && o.stamp >= frame)) continue;
        // A removed obstacle passes this test even without a mesh, so that its slot still gets
        // freed.
        if (!world_.built() && o.alive) continue;  // carved once a mesh exists
        Uncarve(o);
        if (o.alive) Carve(o);
        o.dirty = false;
        if (!o.alive) freeObstacles_.push_back(i);
        changed = true;
    }
    // Flushing after the loop lets obstacles that share tiles share one rebuild, unless Request
    // had to flush earlier.
    FlushRequests();
    return changed;
}

void NavigationSystem::Uncarve(Obstacle& o) {
    dtCompressedTileRef tiles[DT_MAX_TOUCHED_TILES];
    for (dtObstacleRef ref : o.pieces) {
        // The tiles are looked up while the reference still names a live piece, and Request comes
        // before RemovePiece because it may have to empty the queue to make room.
        int n = world_.TilesTouchedBy(ref, tiles, DT_MAX_TOUCHED_TILES);
        Request(tiles, n);
        world_.RemovePiece(ref);
    }
    o.pieces.clear();
}

void NavigationSystem::Carve(Obstacle& o) {
    // Obstacles carve their exact footprint, but agents' centres must stay
    // an agent radius away from it, as from the walls. The footprint also
    // reaches down a step so it meets the floor it stands on.
    const NavMeshBuildSettings& s = world_.settings();
    NavObstacleShape widened = o.shape;
    if (widened.kind == NavObstacleShape::Kind::Box) {
        // Quarter turns become axis-aligned boxes, whose bounds are tight.
        float quarters = widened.yawRadians / 1.5707963f;
        float nearest = std::round(quarters);
        if (std::fabs(quarters - nearest) < 1e-3f) {
            // A yaw of 90 degrees gives quarters = 1, which is odd, so x and z trade places; 180
            // degrees gives 2 and the extents stay. A negative odd turn has remainder -1, hence
            // the test against 0 and not 1.
            if (int(nearest) % 2 != 0) std::swap(widened.halfExtents.x, widened.halfExtents.z);
            widened.yawRadians = 0;
        }
        widened.halfExtents.x += s.agentRadius;
        widened.halfExtents.z += s.agentRadius;
        // Growing the half height and lowering the centre by the same amount keeps the top in
        // place. With a climb of 0.4, a box from 0 to 2 becomes one from -0.4 to 2.
        widened.halfExtents.y += s.agentMaxClimb * 0.5f;
        widened.center.y -= s.agentMaxClimb * 0.5f;
    } else {
        widened.radius += s.agentRadius;
        widened.center.y -= s.agentMaxClimb;
        widened.height += s.agentMaxClimb;
    }
    std::vector<NavObstacleShape> pieces;
    SplitIntoPieces(widened, 0, pieces);
    dtCompressedTileRef tiles[kMaxTilesPerPiece * 2];
    for (const NavObstacleShape& piece : pieces) {
        // A piece that could not be split may touch more than 8 tiles. The cache ignores the
        // excess, so it is not counted as pending either.
        int n =
            std::min(world_.TilesTouchedBy(piece, tiles, kMaxTilesPerPiece * 2), kMaxTilesPerPiece);
        Request(tiles, n);
        if (dtObstacleRef ref = world_.AddPiece(piece)) {
            o.pieces.push_back(ref);
        } else {
            Log::Warning("Navigation: no room for another obstacle piece (limit " +
                         std::to_string(s.maxObstacles) + ")");
            // Pieces accepted so far stay in o.pieces, where Uncarve finds them later.
            break;
        }
    }
}

// The tile cache silently skips tiles beyond the 8th an obstacle touches, so
// long boxes are cut along their long side until each piece fits.
void NavigationSystem::SplitIntoPieces(const NavObstacleShape& shape, int depth,
                                       std::vector<NavObstacleShape>& out) {
    // One entry above the limit is enough to tell that a shape touches too many tiles.
    dtCompressedTileRef tiles[kMaxTilesPerPiece + 1];
    int n = world_.TilesTouchedBy(shape, tiles, kMaxTilesPerPiece + 1);
    // Cylinders are never cut. The depth limit ends the recursion for boxes, at no more than 2^12
    // = 4096 pieces.
    if (n <= kMaxTilesPerPiece || depth >= 12 || shape.kind == NavObstacleShape::Kind::Cylinder) {
        if (n > kMaxTilesPerPiece)
            Log::Warning("Navigation: an obstacle spans more tiles than it can carve");
        out.push_back(shape);
        return;
    }
    NavObstacleShape half = shape;
    Vec3 offset;
    const float c = std::cos(shape.yawRadians), s = std::sin(shape.yawRadians);
    // Each half keeps the yaw and moves along the cut axis by its own new half extent, so the two
    // meet at the old centre. With yaw 0, centre 0 and half extent x of 10, the halves have extent
    // 5 and centres -5 and 5, covering -10 to 0 and 0 to 10.
    if (shape.halfExtents.x >= shape.halfExtents.z) {
        half.halfExtents.x *= 0.5f;
        offset = Vec3{c, 0, -s} * half.halfExtents.x;  // the box's local x in the world
    } else {
        half.halfExtents.z *= 0.5f;
        offset = Vec3{s, 0, c} * half.halfExtents.z;
    }
    half.center = shape.center - offset;
    SplitIntoPieces(half, depth + 1, out);
    half.center = shape.center + offset;
    SplitIntoPieces(half, depth + 1, out);
}

// Reserves room for one cache request and must run before the matching AddPiece or RemovePiece.
// With 60 tiles pending and 8 touched, 3 of them already listed, 5 are fresh; 65 exceeds 64, so
// the queue is flushed first.
void NavigationSystem::Request(const dtCompressedTileRef* tiles, int count) {
    int fresh = 0;
    for (int i = 0; i < count; ++i)
        if (std::find(pendingTiles_.begin(), pendingTiles_.end(), tiles[i]) == pendingTiles_.end())
            ++fresh;
    if (pendingRequests_ + 1 > kMaxPendingRequests ||
        int(pendingTiles_.size()) + fresh > kMaxPendingTiles)
        FlushRequests();
    // The list is searched again because a flush may have emptied it, in which case tiles that
    // were not fresh must be added too.
    for (int i = 0; i < count; ++i)
        if (std::find(pendingTiles_.begin(), pendingTiles_.end(), tiles[i]) == pendingTiles_.end())
            pendingTiles_.push_back(tiles[i]);
    ++pendingRequests_;
}

void NavigationSystem::FlushRequests() {
    // Leaving early keeps meshVersion_ unchanged, so cached endpoints survive frames without
    // carving.
    if (pendingRequests_ == 0) return;
    world_.UpdateUntilDone();
    pendingRequests_ = 0;
    pendingTiles_.clear();
    tilesRebuilt_ = true;
    ++meshVersion_;
}

// ---- queries ----

dtPolyRef NavigationSystem::EndpointPoly(const Vec3& p, const dtQueryFilter& filter,
                                         Vec3& nearest) {
    const unsigned short flags = filter.getIncludeFlags();
    // A hit needs the same mesh version, the same filter flags and exactly the same point. Failed
    // searches are stored as well, so a cached reference may be 0.
    for (const CachedPoint& c : pointCache_)
        if (c.version == meshVersion_ && c.flags == flags && c.point == p) {
            nearest = c.nearest;
            return c.ref;
        }
    const NavMeshBuildSettings& s = world_.settings();
    // The mesh ends an agent radius from walls, so a point touching a wall is still within reach,
    // with two cells to spare. A radius of 0.5 and cells of 0.15 give 0.8.
    const float reach = s.agentRadius + 2 * s.cellSize;
    dtPolyRef ref = world_.NearestPoly(p, reach, reach, s.agentHeight, filter, nearest);
    // Slots are overwritten in turn: the 17th miss replaces the entry of the first.
    CachedPoint& slot = pointCache_[pointCacheNext_++ % kPointCacheSize];
    slot = {p, nearest, ref, flags, meshVersion_};
    return ref;
}

bool NavigationSystem::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance,
                                      int areaMask) {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is rejected along with zero and negative distances.
    if (!world_.built() || !(maxDistance > 0)) return false;
    queryFilter_->setIncludeFlags(NavMaskToFlags(areaMask));
    Vec3 nearest;
    dtPolyRef ref = world_.NearestPoly(point, 1.0f, maxDistance, 0, *queryFilter_, nearest);
    if (!ref) return false;
    float distance = glm::distance(point, nearest);
    // The search uses boxes, whose corners reach beyond the radius: with a maximum of 4, a point
    // offset by 3 in both x and z is 4.24 away and is refused.
    if (distance > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The unchecked lookup relies on the reference having just come from this mesh, with no
    // rebuild in between.
    world_.navMesh()->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask,
                                     NavMeshPath& path) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    if (!world_.built()) return false;
    queryFilter_->setIncludeFlags(NavMaskToFlags(areaMask));
    Vec3 start, end;
    dtPolyRef startRef = EndpointPoly(from, *queryFilter_, start);
    // The start gets no wider search, unlike the goal below: away from the mesh there is no path
    // at all.
    if (!startRef) return false;
    dtPolyRef endRef = EndpointPoly(to, *queryFilter_, end);
    bool endOnMesh = endRef != 0;
    if (!endOnMesh) {
        // A goal off the mesh gets a partial path to the nearest point on it.
        const NavMeshBuildSettings& s = world_.settings();
        // The diagonal of the bounds lets the search span the whole mesh; the floor of 1 keeps it
        // from falling below the first radius.
        float far = std::max(glm::length(world_.boundsMax() - world_.boundsMin()), 1.0f);
        endRef = world_.NearestPoly(to, 1.0f, far, s.agentHeight, *queryFilter_, end);
        if (!endRef) return false;
    }
    const float startPos[3] = {start.x, start.y, start.z};
    float endPos[3] = {end.x, end.y, end.z};
    int n = 0;
    dtNavMeshQuery* q = world_.query();
    if (dtStatusFailed(q->findPath(startRef, endRef, startPos, endPos, queryFilter_.get(),
                                   pathBuffer_.data(), &n, kMaxPath)) ||
        n == 0)
        return false;
    // findPath also succeeds with a corridor that stops short, when the goal is cut off or the
    // buffer is full. The end then moves to the closest point on the last polygon, so the straight
    // path stays inside the corridor.
    const bool reached = pathBuffer_[std::size_t(n) - 1] == endRef;
    if (!reached) q->closestPointOnPoly(pathBuffer_[std::size_t(n) - 1], endPos, endPos, nullptr);
    int corners = 0;
    q->findStraightPath(startPos, endPos, pathBuffer_.data(), n, straightBuffer_.data(), nullptr,
                        nullptr, &corners, kMaxPath);
    path.corners.reserve(std::size_t(corners));
    for (int i = 0; i < corners; ++i)
        path.corners.push_back({straightBuffer_[std::size_t(i) * 3],
                                straightBuffer_[std::size_t(i) * 3 + 1],
                                straightBuffer_[std::size_t(i) * 3 + 2]});
    // A goal off the mesh stays partial even when the corridor reaches the polygon nearest to it.
    path.status =
        reached && endOnMesh ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// ---- components and frames ----

void NavigationSystem::RegisterAgent(NavMeshAgent* agent, NavHandle handle) {
    if (!handle) return;
    // Indexed by crowd handle, so a simulated agent finds its component directly; gaps are filled
    // with null. The pointers are not owned, so a component must unregister before it dies.
    if (agentComponents_.size() <= handle.index) agentComponents_.resize(handle.index + 1, nullptr);
    agentComponents_[handle.index] = agent;
}

void NavigationSystem::UnregisterAgent(NavHandle handle) {
    // The entry is cleared, not erased, because erasing would shift the index of the agents after
    // it.
    if (handle && handle.index < agentComponents_.size()) agentComponents_[handle.index] = nullptr;
}

void NavigationSystem::RegisterObstacle(NavMeshObstacle* obstacle) {
    // A repeated registration is ignored, so SyncCarving runs once per obstacle and frame.
    if (std::find(obstacleComponents_.begin(), obstacleComponents_.end(), obstacle) ==
        obstacleComponents_.end())
        obstacleComponents_.push_back(obstacle);
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle* obstacle) {
    std::erase(obstacleComponents_, obstacle);
}

// The order matters: the crowd must step on the carved mesh with the parameters just pushed, and
// the transforms must come from that step.
void NavigationSystem::OnUpdate() {
    ApplyObstacles(false);
    for (NavMeshAgent* agent : agentComponents_)
        if (agent) agent->PushParams();
    // Tiles rebuilt since the last update, by this frame's carving or by an
    // ApplyObstacleChanges() between frames: the crowd repairs its corridors
    // before the flag is lowered, or agents on those tiles would stand still.
    crowd_.Update(Time::deltaTime, tilesRebuilt_);
    tilesRebuilt_ = false;
    WriteAgentTransforms();
}

// Obstacles moved or switched during this frame are noted now and carved at
// the next frame's update.
void NavigationSystem::OnEndOfFrame() {
    // An index stays usable if SyncCarving registers another obstacle, where growth of the list
    // could invalidate an iterator.
    for (std::size_t i = 0; i < obstacleComponents_.size(); ++i)
        obstacleComponents_[i]->SyncCarving(*this);
}

void NavigationSystem::WriteAgentTransforms() {
    crowd_.ForEach([&](NavHandle h, const Vec3& position, float yaw) {
        // Crowd agents without a registered component are skipped.
        if (h.index < agentComponents_.size())
            if (NavMeshAgent* agent = agentComponents_[h.index])
                agent->ApplySimulation(position, yaw);
    });
}

}  // namespace ww
