// Navigation costs on the Level 1 map: agents walking on our layer next to the
// same agents on a bare dtCrowd (avoidance on, its "good" preset, paths written
// straight into its corridors), measured in the same run on the same mesh; and
// the per-call cost of a path and of a reachability check.
//
// The walkers shuttle between random points of the spawn yard and random
// points of the meeting road in front of the wall, through the fork and down
// either road. The wall is left out of the walking map (both crowds see the
// same uncarved mesh); the query benchmarks carve it, as in a battle.
// BM_CrowdQuality runs our crowd alone for longer, walking and besieging.
// Quality counters (speed, overlaps, pinned, stack) come from the agents'
// positions in every frame: see CrowdMeter.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bare_crowd.h"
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

std::string BuildLevel1(bool carveWall) {
    return bench::BuildLevel1Mesh(carveWall);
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

// The same agents on a bare dtCrowd (bench/bare_crowd.h).
using bench::BareCrowd;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

float FlatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

constexpr float kAgentRadius = 0.5f;  // both crowds' agents
constexpr float kFrameSeconds = 1 / 60.f;

// What a crowd really does, read from its agents' positions every frame:
// - how far they get in a second (the displacement over each second of the
//   run, not the velocity they steer with, which a blocked agent keeps);
// - pairs standing closer than the sum of their radii, in every frame of the
//   run (and "deep" ones, closer than half that sum): a cheaper frame is
//   only a fair win if the agents still keep apart;
// - agents pinned: a span of kPinnedSeconds or more in which an agent with a
//   goal ahead moved less than kPinnedReach;
// - the most agents found within kStackReach of one agent in any frame.
class CrowdMeter {
public:
    static constexpr float kPinnedSeconds = 10, kPinnedReach = 1, kStackReach = 0.1f;

    explicit CrowdMeter(std::vector<float> radii)
        : radii_(std::move(radii)),
          cell_(2 * *std::max_element(radii_.begin(), radii_.end())),
          secondAgo_(radii_.size()),
          anchor_(radii_.size()),
          anchorFrame_(radii_.size(), 0),
          pinned_(radii_.size(), false) {}

    // `moving[i]` is false while agent i has arrived (it may stand still then).
    void Sample(const std::vector<Vec3>& at, const std::vector<bool>& moving) {
        if (frames_ == 0) secondAgo_ = anchor_ = at;
        if (frames_ > 0 && frames_ % kFramesPerSecond == 0) {
            for (std::size_t i = 0; i < at.size(); ++i)
                walked_ += FlatDistance(at[i], secondAgo_[i]);
            secondAgo_ = at;
            ++seconds_;
        }
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (!moving[i] || FlatDistance(at[i], anchor_[i]) > kPinnedReach) {
                anchor_[i] = at[i];
                anchorFrame_[i] = frames_;
            } else if (float(frames_ - anchorFrame_[i]) * kFrameSeconds >= kPinnedSeconds) {
                pinned_[i] = true;
            }
        }
        CountNeighbours(at);
        ++frames_;
    }

    double metresPerSecond() const {
        return seconds_ == 0 ? 0 : walked_ / (double(secondAgo_.size()) * seconds_);
    }
    double overlapsPerFrame() const { return frames_ ? double(overlapPairs_) / frames_ : 0; }
    double deepOverlapsPerFrame() const { return frames_ ? double(deepPairs_) / frames_ : 0; }
    int pinned() const { return int(std::count(pinned_.begin(), pinned_.end(), true)); }
    bool pinned(std::size_t agent) const { return pinned_[agent]; }
    int largestStack() const { return largestStack_; }

private:
    // A grid of cells as wide as the longest overlap reach, so that each
    // agent's neighbours are in its own cell and the eight around it.
    void CountNeighbours(const std::vector<Vec3>& at) {
        const int width = int(std::ceil(256 / cell_));  // Level 1 fits in 256 m
        cells_.clear();
        for (std::size_t i = 0; i < at.size(); ++i)
            cells_.push_back({CellOf(at[i], width), int(i)});
        std::sort(cells_.begin(), cells_.end());
        for (std::size_t i = 0; i < at.size(); ++i) {
            const int c = CellOf(at[i], width);
            int stack = 1;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    auto it = std::lower_bound(cells_.begin(), cells_.end(),
                                               std::pair{c + dz * width + dx, -1});
                    for (; it != cells_.end() && it->first == c + dz * width + dx; ++it) {
                        const std::size_t j = std::size_t(it->second);
                        if (j == i) continue;
                        const float d = FlatDistance(at[i], at[j]);
                        const float reach = radii_[i] + radii_[j];
                        overlapPairs_ += j > i && d < reach;
                        deepPairs_ += j > i && d < 0.5f * reach;
                        stack += d < kStackReach;
                    }
                }
            largestStack_ = std::max(largestStack_, stack);
        }
    }
    int CellOf(const Vec3& p, int width) const {
        const int x = std::clamp(int(std::floor(p.x / cell_)) + 2, 0, width - 1);
        const int z = std::clamp(int(std::floor(p.z / cell_)) + 2, 0, width - 1);
        return z * width + x;
    }

    static constexpr int kFramesPerSecond = 60;
    std::vector<float> radii_;
    float cell_;
    std::vector<Vec3> secondAgo_, anchor_;
    std::vector<int> anchorFrame_;
    std::vector<bool> pinned_;
    std::vector<std::pair<int, int>> cells_;
    double walked_ = 0;
    long long overlapPairs_ = 0, deepPairs_ = 0;
    int frames_ = 0, seconds_ = 0, largestStack_ = 1;
};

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
    engine->Step(kFrameSeconds);
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        ours[i]->SetDestination(walkers[i].Goal(0));
        bare.Add(ours[i]->transform().position(), walkers[i].Goal(0));
    }
    double oursSeconds = 0, bareSeconds = 0;
    Retargeter retarget{walkers, ours, bare, oursSeconds, bareSeconds};
    const std::size_t count = std::size_t(n);
    CrowdMeter oursMeter(std::vector<float>(count, kAgentRadius)),
        bareMeter(std::vector<float>(count, kAgentRadius));
    std::vector<Vec3> oursAt(count), bareAt(count);
    const std::vector<bool> walking(count, true);  // goals are always ahead
    int frames = 0;
    for (auto _ : state) {
        // Alternate which crowd goes first, so neither always finds the
        // caches warm from the other.
        if (frames % 2 == 0) {
            auto t0 = Clock::now();
            engine->Step(kFrameSeconds);
            oursSeconds += Since(t0);
            auto t1 = Clock::now();
            bare.Update(kFrameSeconds);
            bareSeconds += Since(t1);
        } else {
            auto t1 = Clock::now();
            bare.Update(kFrameSeconds);
            bareSeconds += Since(t1);
            auto t0 = Clock::now();
            engine->Step(kFrameSeconds);
            oursSeconds += Since(t0);
        }
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            oursAt[i] = ours[i]->transform().position();
            bareAt[i] = bare.position(int(i));
        }
        oursMeter.Sample(oursAt, walking);
        bareMeter.Sample(bareAt, walking);
        if (++frames % 30 == 0) retarget.Run();
    }
    state.counters["ours_ms"] = oursSeconds * 1000 / frames;
    state.counters["bare_ms"] = bareSeconds * 1000 / frames;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    double oursTrips = 0, bareTrips = 0;
    for (const Walker& w : walkers) {
        oursTrips += w.oursTrip;
        bareTrips += w.bareTrip;
    }
    state.counters["ours_speed"] = oursMeter.metresPerSecond();
    state.counters["bare_speed"] = bareMeter.metresPerSecond();
    state.counters["ours_trips"] = oursTrips;
    state.counters["bare_trips"] = bareTrips;
    state.counters["ours_overlaps"] = oursMeter.overlapsPerFrame();
    state.counters["bare_overlaps"] = bareMeter.overlapsPerFrame();
    state.counters["ours_deep_overlaps"] = oursMeter.deepOverlapsPerFrame();
    state.counters["bare_deep_overlaps"] = bareMeter.deepOverlapsPerFrame();
    state.counters["ours_stack"] = oursMeter.largestStack();
    state.counters["bare_stack"] = bareMeter.largestStack();
    state.counters["ours_pinned"] = oursMeter.pinned();
    state.counters["bare_pinned"] = bareMeter.pinned();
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

// Crowd quality on our layer alone over a longer run (state.range(1) picks):
// 0, "shuttle": 60 s of the walk above, for agents that get pinned; 1,
// "siege": the wall carved and every agent sent at one of its five sections,
// as enemies go for the wall, for 40 s: they press against its face and must
// neither pile on one point nor end up inside the carving.
// Counters: pinned (and pinned_west_edge: those on the west road's inner
// edge, x 20..22.5), speed (metres walked per second), overlaps (pairs closer
// than two radii, per frame), stack (most agents within 0.1 m of one),
// inside_wall (agents standing in a carved footprint at the end).
constexpr float kSiegeReach = 4;

void BM_CrowdQuality(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool siege = state.range(1) == 1;
    state.SetLabel(siege ? "siege" : "shuttle");
    LogCapture quiet;
    auto engine = std::make_unique<Engine>();
    if (std::string error = BuildLevel1(siege); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<WallSectionData>& walls = bench::Level1Map().value->walls;
    Random::InitState(42);
    std::vector<Walker> walkers;
    std::vector<NavMeshAgent*> agents;
    {
        BuildScope scope;
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("Agent");
            go->transform().localPosition = RandomPointOnRoute();
            NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
            if (siege) {
                // As the game's enemies: mixed sizes and paces, stopping
                // within reach of the section they hit.
                agent->radius = kAgentRadius * Random::Range(1.0f, 3.0f);
                agent->speed = Random::Range(2.5f, 4.0f);
                agent->stoppingDistance = kSiegeReach;
            }
            agents.push_back(agent);
            walkers.push_back({std::uint64_t(i), Random::value() < 0.5f});
        }
    }
    engine->Step(kFrameSeconds);
    auto goalOf = [&](std::size_t i) {
        const Walker& w = walkers[i];
        return siege ? walls[i % walls.size()].position : w.Goal(w.oursTrip);
    };
    for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(goalOf(i));
    std::vector<float> radii;
    for (NavMeshAgent* a : agents) radii.push_back(a->radius);
    CrowdMeter meter(radii);
    std::vector<Vec3> at(agents.size());
    std::vector<bool> walking(agents.size(), true);
    int frames = 0;
    for (auto _ : state) {
        engine->Step(kFrameSeconds);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            at[i] = agents[i]->transform().position();
            // Besiegers stand once they are at the end of their way.
            if (siege) walking[i] = agents[i]->remainingDistance() > kSiegeReach + 0.5f;
        }
        meter.Sample(at, walking);
        if (++frames % 30 == 0 && !siege)
            for (std::size_t i = 0; i < agents.size(); ++i)
                if (FlatDistance(at[i], goalOf(i)) < 2.0f) {
                    ++walkers[i].oursTrip;
                    agents[i]->SetDestination(goalOf(i));
                }
    }
    int westEdge = 0, insideWall = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const Vec3& p = at[i];
        westEdge += meter.pinned(i) && p.x > 20 && p.x < 22.5f && p.z > 30 && p.z < 68;
        for (const WallSectionData& w : walls)
            insideWall += std::abs(p.x - w.obstacle.center.x) < w.obstacle.size.x * 0.5f &&
                          std::abs(p.z - w.obstacle.center.z) < w.obstacle.size.z * 0.5f;
    }
    state.counters["pinned"] = meter.pinned();
    state.counters["pinned_west_edge"] = westEdge;
    state.counters["speed"] = meter.metresPerSecond();
    state.counters["overlaps"] = meter.overlapsPerFrame();
    state.counters["deep_overlaps"] = meter.deepOverlapsPerFrame();
    state.counters["stack"] = meter.largestStack();
    state.counters["inside_wall"] = insideWall;
    agents.clear();
    engine.reset();
}
BENCHMARK(BM_CrowdQuality)->Args({1000, 0})->Iterations(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdQuality)
    ->Args({300, 1})
    ->Args({1000, 1})
    ->Iterations(2400)
    ->Unit(benchmark::kMillisecond);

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
