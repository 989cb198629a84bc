// Navigation costs: agents walking on our layer next to the same agents on a
// bare dtCrowd (avoidance on, its "good" preset, paths written straight into
// its corridors), measured in the same run on the same mesh; and the per-call
// cost of a path and of a reachability check.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/navigation/navigation.h"

namespace ww {
namespace {

void AddRect(NavMeshSource& s, float x0, float z0, float x1, float z1) {
    int base = int(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    s.areas.insert(s.areas.end(), {0, 0});
}

constexpr int kBands = 3;
constexpr float kBandSpacing = 34;
constexpr float kLaneWidth = 4;
constexpr float kLaneStep = 8;  // a lane, then a wall as wide as a lane

// A 100 x 100 map with three winding corridors, each four 100-unit lanes
// joined at alternate ends.
NavMeshSource BenchMap() {
    NavMeshSource s;
    for (int band = 0; band < kBands; ++band) {
        float z = band * kBandSpacing;
        for (int lane = 0; lane < 4; ++lane) {
            float lz = z + lane * kLaneStep;
            AddRect(s, 0, lz, 100, lz + kLaneWidth);
            if (lane < 3) {
                float x0 = lane % 2 == 0 ? 100 - kLaneWidth : 0;
                AddRect(s, x0, lz + kLaneWidth, x0 + kLaneWidth, lz + kLaneStep);
            }
        }
    }
    return s;
}

// The two ends of a band's corridor.
Vec3 CorridorStart(int band) {
    return {2, 0, band * kBandSpacing + 2};
}
Vec3 CorridorEnd(int band) {
    return {2, 0, band * kBandSpacing + 3 * kLaneStep + 2};
}
Vec3 RandomPointIn(int band) {
    int lane = Random::Range(0, 4);
    return {Random::Range(3.0f, 97.0f), 0,
            band * kBandSpacing + lane * kLaneStep + Random::Range(1.0f, 3.0f)};
}

struct Walker {
    int band;
    bool towardsEnd;
    Vec3 goal() const { return towardsEnd ? CorridorEnd(band) : CorridorStart(band); }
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

// Agents that reach their end of the corridor turn round; checked every half
// second on both sides alike.
void TurnArrivals(std::vector<Walker>& walkers, std::vector<NavMeshAgent*>& ours, BareCrowd& bare) {
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        Walker& w = walkers[i];
        Vec3 goal = w.goal();
        if (glm::distance(ours[i]->transform().position(), goal) < 2.0f ||
            glm::distance(bare.position(int(i)), goal) < 2.0f) {
            w.towardsEnd = !w.towardsEnd;
            ours[i]->SetDestination(w.goal());
            bare.SetPath(int(i), w.goal());
        }
    }
}

void BM_AgentsWalk(benchmark::State& state) {
    const int n = int(state.range(0));
    LogCapture quiet;
    auto engine = std::make_unique<Engine>();
    NavigationSystem& nav = NavigationSystem::Get();
    if (!nav.Build(BenchMap())) {
        state.SkipWithError("map did not build");
        return;
    }
    Random::InitState(42);
    std::vector<Walker> walkers;
    std::vector<NavMeshAgent*> ours;
    BareCrowd bare(nav.world().navMesh(), n);
    {
        BuildScope scope;
        for (int i = 0; i < n; ++i) {
            Walker w{i % kBands, Random::value() < 0.5f};
            Vec3 at = RandomPointIn(w.band);
            GameObject* go = GameObject::Create("Agent");
            go->transform().localPosition = at;
            ours.push_back(go->AddComponent<NavMeshAgent>());
            walkers.push_back(w);
        }
    }
    engine->Step(1 / 60.f);
    for (int i = 0; i < n; ++i) {
        ours[std::size_t(i)]->SetDestination(walkers[std::size_t(i)].goal());
        bare.Add(ours[std::size_t(i)]->transform().position(), walkers[std::size_t(i)].goal());
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine->Step(1 / 60.f);
        auto t1 = Clock::now();
        bare.Update(1 / 60.f);
        auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        if (++frames % 30 == 0) TurnArrivals(walkers, ours, bare);
    }
    state.counters["ours_ms"] = oursSeconds * 1000 / frames;
    state.counters["bare_ms"] = bareSeconds * 1000 / frames;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    // Mean speeds at the end show both crowds are walking, not standing.
    double oursSpeed = 0, bareSpeed = 0;
    for (int i = 0; i < n; ++i) {
        oursSpeed += glm::length(ours[std::size_t(i)]->velocity());
        bareSpeed += bare.speed(i);
    }
    state.counters["ours_speed"] = oursSpeed / n;
    state.counters["bare_speed"] = bareSpeed / n;
    ours.clear();
    engine.reset();
}
BENCHMARK(BM_AgentsWalk)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

struct QueryFixture {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<std::pair<Vec3, Vec3>> pairs;
    QueryFixture() {
        NavigationSystem::Get().Build(BenchMap());
        Random::InitState(9);
        for (int i = 0; i < 256; ++i) {
            int band = i % kBands;
            pairs.push_back({RandomPointIn(band), RandomPointIn(band)});
        }
    }
};

void BM_CalculatePath(benchmark::State& state) {
    QueryFixture f;
    NavMeshPath path;
    std::size_t i = 0;
    for (auto _ : state) {
        auto& [from, to] = f.pairs[i++ % f.pairs.size()];
        benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    }
    state.counters["corners"] = double(path.corners.size());
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

// As the game asks it: both ends pulled onto the mesh from up to 50 units,
// then a path between them.
void BM_ReachabilityCheck(benchmark::State& state) {
    QueryFixture f;
    NavMeshPath path;
    std::size_t i = 0;
    int complete = 0;
    for (auto _ : state) {
        auto& [from, to] = f.pairs[i++ % f.pairs.size()];
        NavMeshHit a, b;
        bool ok = NavMesh::SamplePosition(from + Vec3{0, 1, 0}, a, 50) &&
                  NavMesh::SamplePosition(to + Vec3{0, 1, 0}, b, 50) &&
                  NavMesh::CalculatePath(a.position, b.position, NavMesh::AllAreas, path);
        complete += ok && path.status == NavMeshPathStatus::PathComplete;
    }
    state.counters["complete"] =
        benchmark::Counter(double(complete), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReachabilityCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ww
