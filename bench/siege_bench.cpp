// Steady battle frames of Level 1 with the siege troops at work: a cannon,
// a bomber, a catapult and a ballista on the towers around the fork and the
// meeting road, firing at N enemies that walk the route and never die, with
// their balls, bombs, stones and bolts landing, dealing area damage, leaving
// crater marks and sounding.
//
// Counters, over the measured frames (after a settling run in which the
// pool and every buffer reach their size):
// - allocs_per_frame: heap allocations inside the frames (bench/alloc_counter.h);
// - shots_per_s: shots of all four troops, so that a run where nothing
//   fired is seen for what it is;
// - catapult_stones: the stones the catapult made in the whole run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "defenders/siege_troops.h"
#include "defenders/troop_level.h"
#include "level1_roads.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/render/render.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 1200;  // 20 s: several shots of every troop, pool grown
constexpr float kEndlessLife = 1e30f;

// Sends stderr to /dev/null while it lives: the enemies' complaints are
// written as in a battle, without filling the terminal.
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

std::unique_ptr<Engine> LoadBattle() {
    RegisterClassWideState();
    auto engine = std::make_unique<Engine>();
    RemoteConfigDownloader::UseBuiltInValues();
    Random::InitState(3);
    RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Level 1");
    engine->RunFrames(5, kFrame);
    GameController::instance->state = GameController::PLAYING;
    VillageLifesController::instance->currentLifes = 1 << 30;
    for (WallCollider* wall : FindObjectsOfType<WallCollider>())
        wall->maxLife = wall->life = kEndlessLife;
    return engine;
}

std::shared_ptr<const AnimatorController> Clips(const char* name) {
    auto loaded = LoadAnimatorController(AnimationDataPath(name));
    return loaded ? std::make_shared<const AnimatorController>(std::move(*loaded.value)) : nullptr;
}

// A bought troop on a tower top, as a build location holds one.
template <typename T>
T* PlaceTroop(const Vec3& at) {
    T* troop = nullptr;
    {
        BuildScope scope;
        GameObject* root = GameObject::Create("Siege troop");
        root->transform().SetPosition(at);
        GameObject* pivot = GameObject::Create("Pivot", &root->transform());
        GameObject* spawn = GameObject::Create("Shot spawn", &pivot->transform());
        spawn->transform().localPosition = {0, 1, 0};
        GameObject* bar = GameObject::Create("Reload bar", &root->transform());
        troop = root->AddComponent<T>();
        troop->pivot = pivot;
        troop->shotSpawnPos = spawn;
        troop->timerSprite = bar->AddComponent<SpriteRenderer>();
        TroopLevel level;
        level.dammage = 1;
        level.damageRadious = 3;
        level.maxDistance = 35;
        level.newTimerSpeed = 2;
        troop->troopLevels = {level};
        if constexpr (std::is_same_v<T, Ballista>) {
            troop->ballistaAnimator = root->AddComponent<Animator>();
            troop->ballistaAnimator->controller = Clips("ballista");
        }
        if constexpr (std::is_same_v<T, Catapult>) {
            troop->anim = root->AddComponent<Animator>();
            troop->anim->controller = Clips("catapult");
            GameObject* bucket = GameObject::Create("Bucket", &root->transform());
            bucket->transform().localPosition = {0, 1.5f, 0};
            troop->stoneLocation = bucket;
            troop->stone = PoolingSystem::instance->objectToPool_CannonBall;
        }
    }
    return troop;
}

// Every shot restarts a troop's reload: a rise of its counter is one shot.
class ShotWatch {
public:
    explicit ShotWatch(std::vector<StationaryTroop*> troops)
        : troops_(std::move(troops)), last_(troops_.size(), 0) {}
    void Look() {
        for (std::size_t i = 0; i < troops_.size(); ++i) {
            if (troops_[i]->timeCounter > last_[i]) ++shots_;
            last_[i] = troops_[i]->timeCounter;
        }
    }
    int shots() const { return shots_; }

private:
    std::vector<StationaryTroop*> troops_;
    std::vector<float> last_;
    int shots_ = 0;
};

void BM_SiegeFrame(benchmark::State& state) {
    QuietStderr quiet;
    auto engine = LoadBattle();
    const int n = int(state.range(0));
    PoolingSystem* pool = PoolingSystem::instance;
    for (int i = 0; i < n; ++i) {
        GameObject* object = i % 2 ? pool->InstantiateEnemy1() : pool->InstantiateEnemy2();
        Enemy* enemy = object->GetComponent<Enemy>();
        enemy->StartEnemy(bench::RandomPointIn(bench::RandomRegionOnRoute()), AngleAxis(-90, kUp),
                          nullptr);
        enemy->MaxLife = enemy->life = kEndlessLife;
    }
    // Over the ends of the meeting road, the fork yard and the strike road,
    // clear of the build locations' towers (sight blockers to any troop not
    // standing on them).
    Catapult* catapult = PlaceTroop<Catapult>({50, 8, 60});
    std::vector<StationaryTroop*> troops{PlaceTroop<Cannon>({10, 8, 30}),
                                         PlaceTroop<BomberMan>({90, 8, 30}), catapult,
                                         PlaceTroop<Ballista>({50, 8, 36})};
    engine->RunFrames(1, kFrame);  // they start as previews
    for (StationaryTroop* troop : troops) troop->BuyAndUnlock();
    engine->RunFrames(kSettleFrames, kFrame);

    ShotWatch watch(troops);
    std::uint64_t allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::g_heapAllocations.load();
        auto t0 = Clock::now();
        engine->RunFrames(1, kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        allocations += bench::g_heapAllocations.load() - before;
        watch.Look();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["shots_per_s"] = watch.shots() / (frames * kFrame);
    state.counters["catapult_stones"] = catapult->stonesMade();
    int bolts = 0;
    for (const Ref<GameObject>& bolt : pool->pooled_BallistaArrow) bolts += bolt ? 1 : 0;
    state.counters["bolts_made"] = bolts;
}
BENCHMARK(BM_SiegeFrame)->Arg(40)->Iterations(1800)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ww
