// Archers at work on Level 1: one on every build location, each with a
// one-second reload, shooting pooled arrows at N enemies walking the roads
// and besieging the wall (walls, village and enemies do not fall, so that
// the fight goes on for the whole run). Each frame runs the archers' target
// search and sight rays, the arrows' flight, hits and life timers, and the
// enemies' damage.
//
// Counters, per measured frame (after a settling run in which every arrow of
// the pool has flown and every enemy's list of stuck arrows has grown):
// - allocs_per_frame: heap allocations (bench/alloc_counter.h). The
//   archers' search, the arrows' flight and their life timers make none;
//   what a shot costs today is the platform's: activating a pooled object,
//   enabling and disabling a component and putting a collider back in the
//   world each build fresh lists, and each new contact its contact points
//   (about 20 per shot). ARCHER_BENCH_IDLE=1 runs the same frames with the
//   archers not bought, for the baseline;
// - shots_per_s, hits_per_s: arrows fired and damage taken by the enemies,
//   so that a run with nothing to shoot at does not pass for a cheap one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "defenders/archer.h"
#include "defenders/arrow.h"
#include "defenders/stationary_troop.h"
#include "level1_roads.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 600;    // 10 s
constexpr float kEndlessLife = 1e6f;  // whole hits still count in a float

// Sends stderr to /dev/null while it lives (the enemies' log lines).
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

// A bought archer on every build location's tower spot.
std::vector<Archer*> PlaceArchers() {
    std::vector<Archer*> archers;
    BuildScope scope;
    for (BuyLocation* location : FindObjectsOfType<BuyLocation>()) {
        GameObject* root = GameObject::Create("Archer", &location->troopLocation->transform());
        GameObject* pivot = GameObject::Create("Pivot", &root->transform());
        GameObject* spawn = GameObject::Create("Shot spawn", &pivot->transform());
        Archer* archer = root->AddComponent<Archer>();
        archer->pivot = pivot;
        archer->shotSpawnPos = spawn;
        archer->baseReoladTime = 1;
        TroopLevel level;
        level.dammage = 1;
        level.maxDistance = 25;
        archer->troopLevels = {level};
        archer->location = location;
        archers.push_back(archer);
    }
    return archers;
}

std::vector<Enemy*> StartEnemies(int n) {
    std::vector<Enemy*> enemies;
    PoolingSystem* pool = PoolingSystem::instance;
    for (int i = 0; i < n; ++i) {
        GameObject* object = i % 2 ? pool->InstantiateEnemy1() : pool->InstantiateEnemy2();
        Enemy* enemy = object->GetComponent<Enemy>();
        enemy->StartEnemy(bench::RandomPointIn(bench::RandomRegionOnRoute()), AngleAxis(-90, kUp),
                          nullptr);
        enemy->MaxLife = enemy->life = kEndlessLife;
        enemies.push_back(enemy);
    }
    return enemies;
}

double LifeTaken(const std::vector<Enemy*>& enemies) {
    double taken = 0;
    for (Enemy* e : enemies) taken += double(kEndlessLife) - double(e->life);
    return taken;
}

void BM_ArcherFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    QuietStderr quiet;
    LogCapture log;  // the enemies' complaints stay off the output
    std::unique_ptr<Engine> engine = LoadSiege();
    std::vector<Archer*> archers = PlaceArchers();
    engine->RunFrames(1, kFrame);  // the archers start
    if (!std::getenv("ARCHER_BENCH_IDLE"))
        for (Archer* a : archers) a->BuyAndUnlock();
    std::vector<Enemy*> enemies = StartEnemies(n);
    engine->RunFrames(kSettleFrames, kFrame);

    std::uint64_t allocations = 0;
    int frames = 0, shots = 0;
    const double takenBefore = LifeTaken(enemies);
    for (auto _ : state) {
        const std::uint64_t before = bench::g_heapAllocations.load();
        engine->RunFrames(1, kFrame);
        allocations += bench::g_heapAllocations.load() - before;
        for (Archer* a : archers) shots += a->timeCounter == a->baseReoladTime;
        ++frames;
    }
    const double seconds = frames * double(kFrame);
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["shots_per_s"] = shots / seconds;
    state.counters["hits_per_s"] = (LifeTaken(enemies) - takenBefore) / seconds;
    state.counters["archers"] = double(archers.size());
}

BENCHMARK(BM_ArcherFrame)->Arg(20)->Arg(60)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ww
