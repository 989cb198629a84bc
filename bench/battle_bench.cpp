// One battle frame of Level 1 with N live enemies doing all they do in a
// battle: re-planning once a real second with their path checks and target
// searches, walking the roads through the waypoint areas, bobbing, blinking
// under blows, attacking the wall sections; with the pool, the routines, and
// the physics step with their colliders and triggers. Next to it, in the same
// run, a bare dtCrowd::update of the same N agents on the same carved mesh
// walking to the same goals, with and without obstacle avoidance.
//
// Time reported: our whole engine frame. The bare crowds then play as many
// frames each, one side after the other, so that no side's frame runs with
// another's data in the caches. Counters (over the measured frames,
// after a settling run in which the pool is filled and every enemy has its
// first path):
// - ratio_vs_dtcrowd, ratio_vs_dtcrowd_noavoid: our frame / bare update;
// - allocs_per_frame: heap allocations inside our frames (bench/alloc_counter.h);
// - close_pairs: distinct pairs of enemies that at some frame stood closer
//   than the sum of their agent radii;
// - stuck_10s: enemies that, not attacking, moved less than 0.5 m in 10 s
//   while their agent had a complete path to its goal;
// - max_stack: the most enemies ever standing within 0.1 m of one enemy;
// - dtcrowd_close_pairs, dtcrowd_max_stack: the same of the bare crowd
//   (with avoidance), for scale;
// - off_mesh: enemies whose agent is off the mesh at the end;
// - walk_speed: the real ground speed (m/s) of the enemies walking, next to
//   the agents' set speed (speed_setting).
//
// The wall sections and the village are made unbreakable, so that the siege
// goes on for the whole run instead of ending the battle.
//
// BM_BattleFrameWithTroops is the same frame with 16 troops of every kind
// shooting (counters troops: how many stood, shots_per_s: the shots they
// fired a second of game time), the enemies unkillable so that
// N stay on the field.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alloc_counter.h"
#include "bare_crowd.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "defenders/character_info.h"
#include "defenders/stationary_troop.h"
#include "level1_roads.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#include "scenes/troop_pieces.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 150;  // 2.5 s: every enemy has re-planned at least twice
// With troops, 20 s: every troop has fired many times, and the pools of
// arrows, balls, effects and craters and the enemies' lists of stuck arrows
// have grown to what the siege needs.
constexpr int kTroopSettleFrames = 1200;
constexpr int kMeasuredFrames = 900;  // 15 s: long enough for the 10-second stuck test
constexpr float kStuckSeconds = 10;
constexpr float kStuckDistance = 0.5f;
constexpr float kStackDistance = 0.1f;
// Blows that only make enemies blink (no damage), this share of them per frame.
constexpr float kBlinkShare = 0.02f;

// Sends stderr to /dev/null while it lives: the enemies' complaints ("Está
// parado") are written as in a battle, without filling the terminal.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Level 1 loaded and playing, with walls and village that do not fall.
std::unique_ptr<Engine> LoadSiege() {
    RegisterClassWideState();
    auto engine = std::make_unique<Engine>();
    RemoteConfigDownloader::UseBuiltInValues();
    Random::InitState(1);
    RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Level 1");
    engine->RunFrames(5, kFrame);
    GameController::instance->state = GameController::PLAYING;
    VillageLifesController::instance->currentLifes = 1 << 30;
    for (WallCollider* wall : FindObjectsOfType<WallCollider>()) wall->maxLife = wall->life = 1e30f;
    return engine;
}

std::vector<Enemy*> StartEnemies(int n) {
    std::vector<Enemy*> enemies;
    PoolingSystem* pool = PoolingSystem::instance;
    for (int i = 0; i < n; ++i) {
        GameObject* object = i % 2 ? pool->InstantiateEnemy1() : pool->InstantiateEnemy2();
        Enemy* enemy = object->GetComponent<Enemy>();
        enemy->StartEnemy(bench::RandomPointIn(bench::RandomRegionOnRoute()), AngleAxis(-90, kUp),
                          nullptr);
        enemies.push_back(enemy);
    }
    return enemies;
}

// Close pairs and stacks of one crowd: fed the positions and radii of every
// frame. A grid of cells as wide as the largest pair of radii finds every
// close pair.
class PairWatch {
public:
    void Look(const std::vector<Vec3>& at, const std::vector<float>& radius) {
        float maxRadius = 0;
        for (float r : radius) maxRadius = std::max(maxRadius, r);
        const float size = std::max(2 * maxRadius, kStackDistance);
        for (auto& [key, cell] : grid_) cell.clear();
        for (std::size_t i = 0; i < at.size(); ++i)
            grid_[Key(Cell(at[i].x, size), Cell(at[i].z, size))].push_back(int(i));
        for (std::size_t i = 0; i < at.size(); ++i) {
            const std::int64_t cx = Cell(at[i].x, size), cz = Cell(at[i].z, size);
            int stack = 0;
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = grid_.find(Key(cx + dx, cz + dz));
                    if (it == grid_.end()) continue;
                    for (int j : it->second) Pair(at, radius, i, std::size_t(j), stack);
                }
            maxStack_ = std::max(maxStack_, stack);
        }
    }
    int closePairs() const { return int(closePairs_.size()); }
    int maxStack() const { return maxStack_; }

private:
    static std::int64_t Cell(float v, float size) { return std::int64_t(std::floor(v / size)); }
    static std::int64_t Key(std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); }

    void Pair(const std::vector<Vec3>& at, const std::vector<float>& radius, std::size_t i,
              std::size_t j, int& stack) {
        const float d = std::hypot(at[i].x - at[j].x, at[i].z - at[j].z);
        if (d <= kStackDistance) ++stack;  // itself included
        if (j > i && d < radius[i] + radius[j])
            closePairs_.insert((std::uint64_t(i) << 32) | std::uint64_t(j));
    }

    std::unordered_map<std::int64_t, std::vector<int>> grid_;
    std::unordered_set<std::uint64_t> closePairs_;
    int maxStack_ = 0;
};

// Crowd quality, looked at after every measured frame.
class CrowdWatch {
public:
    explicit CrowdWatch(const std::vector<Enemy*>& enemies)
        : enemies_(enemies),
          anchor_(enemies.size()),
          anchorTime_(enemies.size(), 0),
          stuck_(enemies.size(), false),
          last_(enemies.size()),
          secondAgo_(enemies.size()),
          wasWalking_(enemies.size(), false),
          radius_(enemies.size()) {
        for (std::size_t i = 0; i < enemies.size(); ++i)
            anchor_[i] = last_[i] = secondAgo_[i] = enemies[i]->transform().position();
    }

    void Look(double time) {
        Positions();
        Pairs();
        Progress(time);
    }

    int closePairs() const { return pairs_.closePairs(); }
    int stuck() const { return int(std::count(stuck_.begin(), stuck_.end(), true)); }
    int maxStack() const { return pairs_.maxStack(); }
    double walkSpeed() const { return walkedTime_ > 0 ? walked_ / walkedTime_ : 0; }
    int offMesh() const {
        int n = 0;
        for (Enemy* e : enemies_) n += !e->agent->isOnNavMesh();
        return n;
    }

private:
    // Ground speed: the straight-line move over whole seconds of enemies that
    // were walking at both ends (a per-frame sum would count jitter as speed).
    void Positions() {
        const bool second = ++frames_ % 60 == 0;
        for (std::size_t i = 0; i < enemies_.size(); ++i) {
            last_[i] = enemies_[i]->transform().position();
            if (!second) continue;
            const bool walking = !enemies_[i]->agent->isStopped;
            if (walking && wasWalking_[i]) {
                walked_ += std::hypot(last_[i].x - secondAgo_[i].x, last_[i].z - secondAgo_[i].z);
                walkedTime_ += 1;
            }
            secondAgo_[i] = last_[i];
            wasWalking_[i] = walking;
        }
    }

    void Pairs() {
        for (std::size_t i = 0; i < enemies_.size(); ++i) radius_[i] = enemies_[i]->agent->radius;
        pairs_.Look(last_, radius_);
    }

    void Progress(double time) {
        for (std::size_t i = 0; i < enemies_.size(); ++i) {
            Enemy* e = enemies_[i];
            const bool moved =
                std::hypot(last_[i].x - anchor_[i].x, last_[i].z - anchor_[i].z) >= kStuckDistance;
            const bool path =
                e->agent->hasPath() && e->agent->pathStatus() == NavMeshPathStatus::PathComplete;
            if (moved || e->state == BasicAI::ATTACKING || !path) {
                anchor_[i] = last_[i];
                anchorTime_[i] = time;
            } else if (time - anchorTime_[i] >= kStuckSeconds) {
                stuck_[i] = true;
            }
        }
    }

    const std::vector<Enemy*>& enemies_;
    std::vector<Vec3> anchor_;
    std::vector<double> anchorTime_;
    std::vector<bool> stuck_;
    std::vector<Vec3> last_;
    std::vector<Vec3> secondAgo_;
    std::vector<bool> wasWalking_;
    std::vector<float> radius_;
    int frames_ = 0;
    PairWatch pairs_;
    double walked_ = 0, walkedTime_ = 0;
};

// Blows without damage on a few random enemies: they blink.
void Blows(const std::vector<Enemy*>& enemies) {
    const int count = std::max(1, int(float(enemies.size()) * kBlinkShare));
    for (int k = 0; k < count; ++k)
        enemies[std::size_t(Random::Range(0, int(enemies.size())))]->ReciveDamage(0);
}

// The troops of BM_BattleFrameWithTroops: every kind the menus sell, taken in
// turn, on the build locations' tower spots and then along the wall, bought
// and upgraded to their last level so that they shoot their hardest.
constexpr int kTroops = 16;

Vec3 TroopSpot(int i, const std::vector<BuyLocation*>& locations) {
    if (i < int(locations.size()) && locations[std::size_t(i)]->troopLocation)
        return locations[std::size_t(i)]->troopLocation->transform().position();
    // Behind the wall, spaced along it.
    return {38.0f + 4.0f * float(i - int(locations.size())), 4.0f, 6.0f};
}

std::vector<StationaryTroop*> PlaceTroops(int count) {
    const BattleTroopCards& cards = LoadTroopCards();
    std::vector<const CharacterInfo*> kinds;
    for (const CharacterInfo& card : cards.normal) kinds.push_back(&card);
    for (const CharacterInfo& card : cards.special) kinds.push_back(&card);
    std::vector<StationaryTroop*> troops;
    if (kinds.empty()) return troops;
    std::vector<BuyLocation*> locations = FindObjectsOfType<BuyLocation>();
    for (int i = 0; i < count; ++i) {
        const CharacterInfo& kind = *kinds[std::size_t(i) % kinds.size()];
        GameObject* object = Instantiate(kind.baseCharacter, TroopSpot(i, locations));
        if (StationaryTroop* troop = object ? TroopOf(*object) : nullptr) troops.push_back(troop);
    }
    // A troop starts as a preview in its first frame; bought after it.
    Engine::current().RunFrames(1, kFrame);
    for (StationaryTroop* troop : troops) {
        troop->BuyAndUnlock();
        while (troop->hasFutureUpgrades()) troop->BuyUpgrade();
    }
    return troops;
}

// Enemies that troops hit but never kill: the siege keeps its N enemies.
void MakeUnkillable(const std::vector<Enemy*>& enemies) {
    for (Enemy* e : enemies) e->MaxLife = e->life = 1e30f;
}

void RunBattleFrames(benchmark::State& state, int troopCount) {
    const int n = int(state.range(0));
    QuietStderr quiet;
    std::unique_ptr<Engine> engine = LoadSiege();
    std::vector<Enemy*> enemies = StartEnemies(n);
    std::vector<StationaryTroop*> troops;
    if (troopCount > 0) {
        MakeUnkillable(enemies);
        troops = PlaceTroops(troopCount);
    }
    const int settleFrames = troopCount > 0 ? kTroopSettleFrames : kSettleFrames;
    int logLines = 0;
    {
        LogCapture settling;  // counts the lines a second of siege writes
        for (int i = 0; i < settleFrames; ++i) {
            Blows(enemies);
            engine->RunFrames(1, kFrame);
        }
        logLines = int(settling.lines().size());
    }

    float maxRadius = 0;
    for (Enemy* e : enemies) maxRadius = std::max(maxRadius, e->agent->radius);
    dtNavMesh* mesh = NavigationSystem::Get().world().navMesh();
    bench::BareCrowd avoid(mesh, n, true, maxRadius), noAvoid(mesh, n, false, maxRadius);
    for (Enemy* e : enemies) {
        const Vec3 at = e->transform().position(), goal = e->agent->destination();
        avoid.Add(at, goal, e->agent->radius, e->agent->speed);
        noAvoid.Add(at, goal, e->agent->radius, e->agent->speed);
    }

    // BATTLE_BENCH_OURS_ONLY=1 leaves the bare crowds out, for a profile of our frame.
    const bool oursOnly = std::getenv("BATTLE_BENCH_OURS_ONLY") != nullptr;
    CrowdWatch watch(enemies);
    PairWatch bareWatch;
    std::vector<Vec3> bareAt(enemies.size());
    std::vector<float> bareRadius(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) bareRadius[i] = enemies[i]->agent->radius;
    double ours = 0, bareAvoid = 0, bareNoAvoid = 0, setting = 0;
    std::uint64_t allocations = 0;
    int frames = 0, shots = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::g_heapAllocations.load();
        auto t0 = Clock::now();
        Blows(enemies);  // the blows land within the frame, as arrows' do
        engine->RunFrames(1, kFrame);
        const double frame = Since(t0);
        allocations += bench::g_heapAllocations.load() - before;
        ours += frame;
        state.SetIterationTime(frame);
        watch.Look(Time::time);
        ++frames;
        // A troop that shot this frame has its full reload ahead of it.
        for (StationaryTroop* troop : troops) shots += troop->timeCounter == troop->baseReoladTime;
    }
    // The bare crowds play as many frames, each in a run of its own after
    // ours: no side's frame runs with the other's data in the caches.
    if (!oursOnly) {
        for (int f = 0; f < frames; ++f) {
            auto t1 = Clock::now();
            avoid.Update(kFrame);
            bareAvoid += Since(t1);
            for (std::size_t i = 0; i < enemies.size(); ++i) bareAt[i] = avoid.position(int(i));
            bareWatch.Look(bareAt, bareRadius);
        }
        for (int f = 0; f < frames; ++f) {
            auto t2 = Clock::now();
            noAvoid.Update(kFrame);
            bareNoAvoid += Since(t2);
        }
    }
    for (Enemy* e : enemies) setting += e->agentSpeed;

    state.counters["ratio_vs_dtcrowd"] = ours / bareAvoid;
    state.counters["ratio_vs_dtcrowd_noavoid"] = ours / bareNoAvoid;
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["close_pairs"] = watch.closePairs();
    state.counters["stuck_10s"] = watch.stuck();
    state.counters["max_stack"] = watch.maxStack();
    state.counters["dtcrowd_close_pairs"] = bareWatch.closePairs();
    state.counters["dtcrowd_max_stack"] = bareWatch.maxStack();
    state.counters["off_mesh"] = watch.offMesh();
    state.counters["walk_speed"] = watch.walkSpeed();
    state.counters["speed_setting"] = setting / double(enemies.size());
    state.counters["dtcrowd_ms"] = bareAvoid / frames * 1e3;
    state.counters["log_lines_per_s"] = logLines / (settleFrames * kFrame);
    if (troopCount > 0) {
        state.counters["troops"] = double(troops.size());
        state.counters["shots_per_s"] = shots / (frames * kFrame);
    }
}

void BM_BattleFrame(benchmark::State& state) {
    RunBattleFrames(state, 0);
}

// The same siege with kTroops troops of mixed kinds shooting, their arrows,
// balls, bombs and stones in flight, their blasts, craters and effects: all
// pooled, so a steady frame allocates nothing more.
void BM_BattleFrameWithTroops(benchmark::State& state) {
    RunBattleFrames(state, kTroops);
}

// Both at the same crowd sizes, frames and units.
void Sieges(benchmark::internal::Benchmark* b) {
    for (int enemies : {100, 500, 1000, 2000}) b->Arg(enemies);
    b->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BattleFrame)->Apply(Sieges);
BENCHMARK(BM_BattleFrameWithTroops)->Apply(Sieges);

}  // namespace
}  // namespace ww
