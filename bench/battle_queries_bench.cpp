// Per-call costs of the questions a battle asks most, on the real "Level 1"
// scene as the game builds it (wall standing, carved into the mesh):
// - can a unit walk from the spawn yard to a goal (NavMeshPathChecker);
// - a tower's sight ray towards an enemy, among 500 walking enemy capsules,
//   against sight blockers only and against blockers and enemies.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level1_roads.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "scenes/game_scenes.h"
#include "scenes/level_data.h"
#include "units/nav_mesh_path_checker.h"

namespace ww {
namespace {

constexpr int kEnemyLayer = 10;
constexpr int kSightBlockerLayer = 14;
constexpr int kBatch = 256;  // calls between two moves of the enemies

using bench::kSpawnYard;
using bench::RandomPointIn;
using bench::Region;

// The scene loaded through the engine as the game loads it, a few frames in
// (the wall has carved and the first road check has landed).
struct BattleScene {
    LogCapture quiet;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::string error;

    BattleScene() {
        Random::InitState(7);
        RegisterGameScenes(engine->scenes());
        if (!engine->scenes().LoadScene("Level 1") ||
            engine->scenes().activeSceneName() != "Level 1") {
            error = "\"Level 1\" did not load";
            return;
        }
        engine->RunFrames(5);
        if (!NavMeshPathChecker::instance) error = "the scene has no path checker";
    }
};

// Goals: 0 the meeting area before the wall; 1 the village road behind the
// wall (on the mesh, so a partial path to it counts); 2 beside the village
// road, 5 units off the mesh, behind the wall (needs a complete path: none).
Vec3 Goal(int which) {
    switch (which) {
        case 0:
            return {50, 0, 30};
        case 1:
            return {50, 0, 8};
        default:
            return {40, 0, 8};
    }
}
const char* GoalLabel(int which) {
    switch (which) {
        case 0:
            return "meeting area";
        case 1:
            return "village road behind the wall";
        default:
            return "off the mesh behind the wall";
    }
}

void BM_CanReachDestination(benchmark::State& state) {
    const int which = int(state.range(0));
    BattleScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    state.SetLabel(GoalLabel(which));
    std::vector<Vec3> starts;
    for (int i = 0; i < kBatch; ++i) starts.push_back(RandomPointIn(kSpawnYard));
    const Vec3 goal = Goal(which);
    std::size_t i = 0, reachable = 0;
    for (auto _ : state) {
        bool ok = NavMeshPathChecker::CanReachDestination(starts[i++ % starts.size()], goal);
        reachable += ok;
        benchmark::DoNotOptimize(ok);
    }
    state.counters["reachable"] = double(reachable) / double(state.iterations());
    // The standing answer while the wall stands: closed (0).
    state.counters["road_open"] = NavMeshPathChecker::freeWayToVillage();
}
BENCHMARK(BM_CanReachDestination)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// 500 kinematic enemy capsules walking up and down the roads.
struct Enemies {
    std::vector<GameObject*> objects;
    std::vector<Vec3> velocities;
    std::vector<const Region*> regions;

    explicit Enemies(int count) {
        for (int i = 0; i < count; ++i) {
            const Region* region = &bench::RandomRegionOnRoute();
            GameObject* o = GameObject::Create("Enemy " + std::to_string(i));
            o->SetLayer(kEnemyLayer);
            o->transform().SetPosition(RandomPointIn(*region, 1));
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->radius = 0.4f;
            capsule->height = 2;
            o->AddComponent<Rigidbody>()->isKinematic = true;
            objects.push_back(o);
            regions.push_back(region);
            velocities.push_back({Random::Range(-2.f, 2.f), 0, Random::Range(-2.f, 2.f)});
        }
    }

    // One physics step of walking: transforms moved by code, then synced.
    void Walk(float dt) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Vec3 p = objects[i]->transform().position() + velocities[i] * dt;
            const Region& r = *regions[i];
            if (p.x < r.x0 || p.x > r.x1) velocities[i].x = -velocities[i].x;
            if (p.z < r.z0 || p.z > r.z1) velocities[i].z = -velocities[i].z;
            objects[i]->transform().SetPosition(p);
        }
        PhysicsWorld::Get().OnFixedStep(dt);
    }
};

struct SightRay {
    Vec3 origin, direction;
    float distance;
};

// Towers' sight lines: from a random build location's troop spot to a random
// enemy within 30 units of it, as the enemies stand now.
std::vector<SightRay> SightRays(const std::vector<Vec3>& towers, const Enemies& enemies) {
    std::vector<SightRay> rays;
    while (int(rays.size()) < kBatch) {
        const Vec3& from = towers[std::size_t(Random::Range(0, int(towers.size())))];
        const GameObject* target =
            enemies.objects[std::size_t(Random::Range(0, int(enemies.objects.size())))];
        Vec3 to = target->transform().position();
        float d = glm::distance(from, to);
        if (d > 30 || d < 1) continue;
        rays.push_back({from, (to - from) / d, d + 1});
    }
    return rays;
}

void BM_Raycast(benchmark::State& state) {
    const bool withEnemies = state.range(0) == 1;
    const int mask = withEnemies ? LayerBit(kSightBlockerLayer) | LayerBit(kEnemyLayer)
                                 : LayerBit(kSightBlockerLayer);
    BattleScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    DataResult<LevelMap> map = LoadLevelMap(LevelMapPath(1));
    if (!map) {
        state.SkipWithError(map.error.c_str());
        return;
    }
    std::vector<Vec3> towers;
    for (const BuildLocationData& b : map.value->buildLocations) towers.push_back(b.troopSpot);
    state.SetLabel(withEnemies ? "blockers and 500 enemies" : "blockers, 500 enemies ignored");
    Enemies enemies(int(state.range(1)));
    for (int i = 0; i < 10; ++i) enemies.Walk(0.02f);
    std::vector<SightRay> rays = SightRays(towers, enemies);
    std::size_t k = 0, hits = 0, enemyHits = 0;
    for (auto _ : state) {
        if (k == rays.size()) {
            state.PauseTiming();
            enemies.Walk(0.02f);
            rays = SightRays(towers, enemies);
            k = 0;
            state.ResumeTiming();
        }
        const SightRay& r = rays[k++];
        RaycastHit hit;
        bool found = Physics::Raycast(r.origin, r.direction, hit, r.distance, mask);
        hits += found;
        enemyHits += found && hit.collider->gameObject()->layer() == kEnemyLayer;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
    state.counters["enemy_hit_ratio"] = double(enemyHits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Args({0, 500})->Args({1, 500})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ww
