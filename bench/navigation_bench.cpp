// Navigation costs on the Level 1 map: agents walking on our layer next to the
// same agents on a bare dtCrowd (avoidance on, its "good" preset, paths written
// straight into its corridors), measured in the same run on the same mesh; and
// the per-call cost of a path and of a reachability check.
//
// The walkers shuttle between random points of the spawn yard and random
// points of the meeting road in front of the wall, through the fork and down
// either road. The wall is left out of the walking map (both crowds see the
// same uncarved mesh); the query benchmarks carve it, as in a battle.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level1_roads.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/navigation/navigation.h"
#include "scenes/level_data.h"

namespace ww {
namespace {

using bench::kMeetingRoad;
using bench::kRoute;
using bench::kSpawnYard;
using bench::kVillageRoad;
using bench::RandomPointIn;
using bench::Region;

Vec3 RandomPointOnRoute() {
    return RandomPointIn(bench::RandomRegionOnRoute());
}

// A well-mixed 64-bit hash, so that trip k of walker i has the same goal on
// both sides however far apart their trip counts drift.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
float Unit(std::uint64_t bits) {
    return float(bits >> 40) / float(1u << 24);
}

DataResult<LevelMap> Level1() {
    static const DataResult<LevelMap> map = LoadLevelMap(LevelMapPath(1));
    return map;
}

// Builds the Level 1 mesh into the current engine; the error when it fails.
std::string BuildLevel1(bool carveWall) {
    DataResult<LevelMap> map = Level1();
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

// One walker's shuttle: trip k goes to the yard or the road, alternately,
// and each side keeps its own trip count.
struct Walker {
    std::uint64_t seed;
    bool firstToYard;
    int oursTrip = 0, bareTrip = 0;

    Vec3 Goal(int trip) const {
        bool toYard = (trip % 2 == 0) == firstToYard;
        std::uint64_t h = Mix(seed * 1000003u + std::uint64_t(trip));
        return (toYard ? kSpawnYard : kMeetingRoad).At(Unit(h), Unit(Mix(h)));
    }
};

// The same agents on a bare dtCrowd.
class BareCrowd {
public:
    BareCrowd(dtNavMesh* mesh, int maxAgents)
        : crowd_(dtAllocCrowd()), query_(dtAllocNavMeshQuery()) {
        crowd_->init(maxAgents, 0.6f, mesh);
        query_->init(mesh, 4096);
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
    BareCrowd(const BareCrowd&) = delete;
    BareCrowd& operator=(const BareCrowd&) = delete;

    void Add(const Vec3& at, const Vec3& goal) {
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 2;
        float pos[3] = {at.x, at.y, at.z};
        int idx = crowd_->addAgent(pos, &p);
        if (idx >= 0) SetPath(idx, goal);
    }
    // Plans at once and writes the corridor, as the crowd's queue is too slow.
    void SetPath(int idx, const Vec3& goal) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
        const float ext[3] = {2, 4, 2};
        float g[3] = {goal.x, goal.y, goal.z}, gp[3];
        dtPolyRef goalRef = 0;
        query_->findNearestPoly(g, ext, &filter_, &goalRef, gp);
        dtPolyRef start = ag->corridor.getFirstPoly();
        int n = 0;
        query_->findPath(start, goalRef, ag->npos, gp, &filter_, path_, &n, 256);
        if (n == 0) return;
        ag->corridor.setCorridor(gp, path_, n);
        ag->targetRef = path_[n - 1];
        dtVcopy(ag->targetPos, gp);
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->partial = path_[n - 1] != goalRef;
    }
    void Update(float dt) { crowd_->update(dt, nullptr); }
    float speed(int idx) {
        const float* v = crowd_->getAgent(idx)->vel;
        return std::sqrt(v[0] * v[0] + v[2] * v[2]);
    }
    Vec3 position(int idx) {
        const float* p = crowd_->getAgent(idx)->npos;
        return {p[0], p[1], p[2]};
    }

private:
    dtCrowd* crowd_;
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    dtPolyRef path_[256];
};

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

float FlatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Pairs of agents standing closer than one radius (0.5) apart: how well a
// crowd keeps its agents from walking through each other, since a cheaper
// frame is only a fair win if the agents still keep apart.
int OverlappingPairs(const std::vector<Vec3>& at) {
    int pairs = 0;
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j) pairs += FlatDistance(at[i], at[j]) < 0.5f;
    return pairs;
}

// Walkers that reached their goal are sent to the next one. Each side is
// checked against its own goal and re-planned on its own clock, so that the
// planning cost lands where it is spent.
struct Retargeter {
    std::vector<Walker>& walkers;
    std::vector<NavMeshAgent*>& ours;
    BareCrowd& bare;
    double& oursSeconds;
    double& bareSeconds;

    void Run() {
        static constexpr float kArrived = 2.0f;
        std::vector<int> oursDone, bareDone;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Walker& w = walkers[i];
            if (FlatDistance(ours[i]->transform().position(), w.Goal(w.oursTrip)) < kArrived)
                oursDone.push_back(int(i));
            if (FlatDistance(bare.position(int(i)), w.Goal(w.bareTrip)) < kArrived)
                bareDone.push_back(int(i));
        }
        auto t0 = Clock::now();
        for (int i : oursDone) {
            Walker& w = walkers[std::size_t(i)];
            ours[std::size_t(i)]->SetDestination(w.Goal(++w.oursTrip));
        }
        oursSeconds += Since(t0);
        auto t1 = Clock::now();
        for (int i : bareDone) {
            Walker& w = walkers[std::size_t(i)];
            bare.SetPath(i, w.Goal(++w.bareTrip));
        }
        bareSeconds += Since(t1);
    }
};

// One benchmark iteration is one 60 Hz frame of both crowds. A run is a fixed
// 20 s of game time for every N, so that every run sees the crowd leave its
// starting points, queue at the narrow north road and turn round.
constexpr int kFrames = 1200;

void BM_AgentsWalk(benchmark::State& state) {
    const int n = int(state.range(0));
    LogCapture quiet;
    auto engine = std::make_unique<Engine>();
    if (std::string error = BuildLevel1(false); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    NavigationSystem& nav = NavigationSystem::Get();
    Random::InitState(42);
    std::vector<Walker> walkers;
    std::vector<NavMeshAgent*> ours;
    BareCrowd bare(nav.world().navMesh(), n);
    {
        BuildScope scope;
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("Agent");
            go->transform().localPosition = RandomPointOnRoute();
            ours.push_back(go->AddComponent<NavMeshAgent>());
            walkers.push_back({std::uint64_t(i), Random::value() < 0.5f});
        }
    }
    engine->Step(1 / 60.f);
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        ours[i]->SetDestination(walkers[i].Goal(0));
        bare.Add(ours[i]->transform().position(), walkers[i].Goal(0));
    }
    double oursSeconds = 0, bareSeconds = 0;
    Retargeter retarget{walkers, ours, bare, oursSeconds, bareSeconds};
    int frames = 0;
    for (auto _ : state) {
        // Alternate which crowd goes first, so neither always finds the
        // caches warm from the other.
        if (frames % 2 == 0) {
            auto t0 = Clock::now();
            engine->Step(1 / 60.f);
            oursSeconds += Since(t0);
            auto t1 = Clock::now();
            bare.Update(1 / 60.f);
            bareSeconds += Since(t1);
        } else {
            auto t1 = Clock::now();
            bare.Update(1 / 60.f);
            bareSeconds += Since(t1);
            auto t0 = Clock::now();
            engine->Step(1 / 60.f);
            oursSeconds += Since(t0);
        }
        if (++frames % 30 == 0) retarget.Run();
    }
    state.counters["ours_ms"] = oursSeconds * 1000 / frames;
    state.counters["bare_ms"] = bareSeconds * 1000 / frames;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    // Trips finished and mean speeds at the end show both crowds walk.
    double oursSpeed = 0, bareSpeed = 0, oursTrips = 0, bareTrips = 0;
    std::vector<Vec3> oursAt, bareAt;
    for (int i = 0; i < n; ++i) {
        oursAt.push_back(ours[std::size_t(i)]->transform().position());
        bareAt.push_back(bare.position(i));
        oursSpeed += glm::length(ours[std::size_t(i)]->velocity());
        bareSpeed += bare.speed(i);
        oursTrips += walkers[std::size_t(i)].oursTrip;
        bareTrips += walkers[std::size_t(i)].bareTrip;
    }
    state.counters["ours_speed"] = oursSpeed / n;
    state.counters["bare_speed"] = bareSpeed / n;
    state.counters["ours_trips"] = oursTrips;
    state.counters["bare_trips"] = bareTrips;
    state.counters["ours_overlaps"] = OverlappingPairs(oursAt);
    state.counters["bare_overlaps"] = OverlappingPairs(bareAt);
    ours.clear();
    engine.reset();
}
BENCHMARK(BM_AgentsWalk)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

// Level 1 with its wall standing, and start/goal pairs drawn in the spawn yard
// and on the meeting road (range 0) or the village road behind the wall (1).
struct QueryFixture {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<std::pair<Vec3, Vec3>> pairs;
    std::string error;
    explicit QueryFixture(bool behindWall) {
        LogCapture quiet;
        error = BuildLevel1(true);
        Random::InitState(9);
        for (int i = 0; i < 256; ++i) {
            Vec3 from = RandomPointIn(kSpawnYard);
            pairs.push_back({from, RandomPointIn(behindWall ? kVillageRoad : kMeetingRoad)});
        }
    }
};

const char* GoalLabel(bool behindWall) {
    return behindWall ? "village behind the wall" : "meeting road";
}

// Times `query(from, to, path)` (true when it found a complete path) over the
// fixture's pairs, spawn yard to the goal that state.range(0) picks.
template <typename Query>
void TimePathQueries(benchmark::State& state, Query query) {
    const bool behindWall = state.range(0) == 1;
    QueryFixture f(behindWall);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    state.SetLabel(GoalLabel(behindWall));
    NavMeshPath path;
    std::size_t i = 0;
    int complete = 0;
    for (auto _ : state) {
        auto& [from, to] = f.pairs[i++ % f.pairs.size()];
        complete += query(from, to, path);
    }
    state.counters["corners"] = double(path.corners.size());
    state.counters["complete"] =
        benchmark::Counter(double(complete), benchmark::Counter::kAvgIterations);
}

void BM_CalculatePath(benchmark::State& state) {
    TimePathQueries(state, [](const Vec3& from, const Vec3& to, NavMeshPath& path) {
        benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
        return path.status == NavMeshPathStatus::PathComplete;
    });
}
BENCHMARK(BM_CalculatePath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// As the game asks it: both ends pulled onto the mesh from up to 50 units,
// then a path between them.
void BM_ReachabilityCheck(benchmark::State& state) {
    TimePathQueries(state, [](const Vec3& from, const Vec3& to, NavMeshPath& path) {
        NavMeshHit a, b;
        bool ok = NavMesh::SamplePosition(from + Vec3{0, 1, 0}, a, 50) &&
                  NavMesh::SamplePosition(to + Vec3{0, 1, 0}, b, 50) &&
                  NavMesh::CalculatePath(a.position, b.position, NavMesh::AllAreas, path);
        return ok && path.status == NavMeshPathStatus::PathComplete;
    });
}
BENCHMARK(BM_ReachabilityCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ww
