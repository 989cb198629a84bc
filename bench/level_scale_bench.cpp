// How loading and playing a battle scales with the size of its level data,
// for N up to the loader's limits (kMaxMapAreas, kMaxBuildLocations in
// scenes/level_data.h):
// - a chain of N waypoint areas along one long road (each overlaps the road
//   and no other area), loaded as the game loads "Level 1", then stepped;
// - N waypoint areas stacked on one spot (every two of them overlap: N²/2
//   trigger pairs), loaded and stepped;
// - N build locations, spread along the road or all on one spot, loaded;
// - one of N stacked trigger volumes leaving the physics world and coming
//   back, which costs its own pairs (N), not every pair (N²).
// The load times per item ("per_item") stay flat as N grows; a step costs
// what its overlapping pairs cost.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"
#include "scenes/level_data.h"

namespace ww {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr float kRoadWidth = 12;
constexpr float kAreaSpacing = 6;  // areas are 4 deep: each overlaps no other

enum class Layout { Spread, Stacked };

// A straight road running north from the village, long enough for `areas`
// areas and `locations` build locations one after another.
json LongRoadMap(int areas, Layout areaLayout, int locations, Layout locationLayout) {
    const int along = std::max(areas, locations);
    const float length = 40 + kAreaSpacing * float(along);
    json map = {{"version", 1}, {"name", "Long road"}};
    map["ground"] =
        json::array({{{"id", "road"},
                      {"surface", "path"},
                      {"area", 0},
                      {"quad", {{"min", {0, 0}}, {"max", {kRoadWidth, length}}, {"y", 0}}}}});
    map["walls"] = json::array({{{"id", "wall"},
                                 {"position", {6, 2, 20}},
                                 {"size", {12, 4, 1}},
                                 {"life", 100},
                                 {"obstacle", {{"center", {6, 1.5, 20}}, {"size", {13, 5, 2}}}}}});
    map["gate"] = {{"center", {6, 1.5, 10}}, {"size", {12, 3, 2}}};
    map["spawnPoints"] = json::array({{{"id", "spawn"}, {"position", {6, 0, length - 4}}}});
    map["pathCheckerStart"] = {6, 0, length - 4};
    map["village"] = {{"destination", {6, 0, 4}}};
    json list = json::array();
    for (int i = 0; i < areas; ++i) {
        const float z = areaLayout == Layout::Spread ? 30 + kAreaSpacing * float(i) : 30;
        json area = {
            {"id", "area_" + std::to_string(i)}, {"center", {6, 1, z}}, {"size", {10, 2, 4}}};
        // Enemies walk the chain from the far end towards the village.
        if (i > 0) area["nextArea"] = "area_" + std::to_string(i - 1);
        list.push_back(area);
    }
    map["areas"] = list;
    json spots = json::array();
    for (int i = 0; i < locations; ++i) {
        const float z = locationLayout == Layout::Spread ? 30 + kAreaSpacing * float(i) : 30;
        spots.push_back(
            {{"id", "build_" + std::to_string(i)},
             {"position", {kRoadWidth + 4, 0, z}},
             {"camera", {{"position", {kRoadWidth + 10, 14, z}}, {"lookAt", {6, 0, z}}}},
             {"cameraPivot", {kRoadWidth + 4, 0, z}},
             {"troopSpot", {kRoadWidth + 4, 8, z}},
             {"groundSpot", {kRoadWidth + 4, 0, z}}});
    }
    map["buildLocations"] = spots;
    map["camera"] = {
        {"battle", json::array({{{"position", {6, 40, -10}}, {"lookAt", {6, 0, 30}}}})},
        {"building", {{"position", {6, 60, 20}}, {"lookAt", {6, 0, 30}}}},
        {"groundBuilding", json::array({{{"position", {6, 40, 0}}, {"lookAt", {6, 0, 30}}}})},
        {"mapCenter", {6, 0, 30}}};
    return map;
}

// Level 1's record beside a generated map, in a folder of the benchmark's own
// that the game reads its levels from while the object lives.
class GeneratedLevel {
public:
    explicit GeneratedLevel(const json& map) {
        folder_ =
            fs::temp_directory_path() / ("wallwatch-level-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        fs::copy_file(LevelRecordPath(1), folder_ / "level_1.level.json",
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder_ / "level_1.map.json") << map.dump();
        SetLevelsDataDir(folder_.string());
    }
    ~GeneratedLevel() {
        SetLevelsDataDir("");
        fs::remove_all(folder_);
    }
    GeneratedLevel(const GeneratedLevel&) = delete;
    GeneratedLevel& operator=(const GeneratedLevel&) = delete;

private:
    fs::path folder_;
};

// "Level 1" loaded through the engine and its first frame run (every piece
// has started: the areas are triggers set down on the mesh).
struct LoadedBattle {
    LogCapture quiet;
    std::unique_ptr<Engine> engine;
    bool ok = false;

    LoadedBattle() {
        RegisterClassWideState();
        engine = std::make_unique<Engine>();
        Random::InitState(7);
        RegisterGameScenes(engine->scenes());
        ok = engine->scenes().LoadScene("Level 1") &&
             engine->scenes().activeSceneName() == "Level 1";
        if (ok) engine->RunFrames(1);
    }
};

void LoadEach(benchmark::State& state, const json& map, int items) {
    GeneratedLevel level(map);
    for (auto _ : state) {
        LoadedBattle battle;
        if (!battle.ok) {
            state.SkipWithError("\"Level 1\" did not load");
            return;
        }
        state.PauseTiming();
        battle.engine.reset();  // tearing down is not loading
        state.ResumeTiming();
    }
    state.counters["per_item"] =
        benchmark::Counter(double(items) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadAreaChain(benchmark::State& state) {
    const int n = int(state.range(0));
    LoadEach(state, LongRoadMap(n, Layout::Spread, 1, Layout::Spread), n);
}
BENCHMARK(BM_LoadAreaChain)->RangeMultiplier(4)->Range(16, 256)->Unit(benchmark::kMillisecond);

// One frame of 0.02 s (one physics step) of the battle before the first wave:
// the areas' bookkeeping, not the enemies' walk.
void StepEach(benchmark::State& state, const json& map) {
    GeneratedLevel level(map);
    LoadedBattle battle;
    if (!battle.ok) {
        state.SkipWithError("\"Level 1\" did not load");
        return;
    }
    battle.engine->RunFrames(2, 0.02f);  // the areas have been set down and met
    for (auto _ : state) battle.engine->RunFrames(1, 0.02f);
}

void BM_StepWithAreaChain(benchmark::State& state) {
    StepEach(state, LongRoadMap(int(state.range(0)), Layout::Spread, 1, Layout::Spread));
}
BENCHMARK(BM_StepWithAreaChain)->RangeMultiplier(4)->Range(16, 256)->Unit(benchmark::kMicrosecond);

void BM_LoadStackedAreas(benchmark::State& state) {
    const int n = int(state.range(0));
    LoadEach(state, LongRoadMap(n, Layout::Stacked, 1, Layout::Spread), n);
}
BENCHMARK(BM_LoadStackedAreas)->RangeMultiplier(4)->Range(16, 256)->Unit(benchmark::kMillisecond);

void BM_StepWithStackedAreas(benchmark::State& state) {
    const int n = int(state.range(0));
    StepEach(state, LongRoadMap(n, Layout::Stacked, 1, Layout::Spread));
    state.counters["per_pair"] =
        benchmark::Counter(double(n) * double(n - 1) / 2 * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepWithStackedAreas)
    ->RangeMultiplier(4)
    ->Range(16, 256)
    ->Unit(benchmark::kMicrosecond);

void BM_LoadBuildLocations(benchmark::State& state) {
    const int n = int(state.range(0));
    const Layout layout = state.range(1) ? Layout::Stacked : Layout::Spread;
    state.SetLabel(layout == Layout::Stacked ? "on one spot" : "along the road");
    LoadEach(state, LongRoadMap(2, Layout::Spread, n, layout), n);
}
BENCHMARK(BM_LoadBuildLocations)
    ->ArgsProduct({{16, 64, 256}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The physics world alone, past any level's limit: N trigger volumes on one
// spot, each set down by code once (as waypoint areas are), all paired up;
// then one of them leaves the world and comes back, per iteration.
void BM_TriggerLeavesAndReturnsAmongStacked(benchmark::State& state) {
    const int n = int(state.range(0));
    RegisterClassWideState();
    Engine engine;
    std::vector<GameObject*> zones;
    for (int i = 0; i < n; ++i) {
        GameObject* zone = GameObject::Create("zone");
        zone->SetLayer(15);
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {4, 2, 4};
        box->isTrigger = true;
        zone->transform().SetPosition({0, 0.5f, 0});
        zones.push_back(zone);
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    world.OnFixedStep(0.02f);
    GameObject* leaving = zones[std::size_t(n / 2)];
    for (auto _ : state) {
        leaving->SetActive(false);
        leaving->SetActive(true);
        Physics::SyncTransforms();
    }
    state.counters["pairs"] = double(world.bulletWorld().getPairCache()->getNumOverlappingPairs());
}
BENCHMARK(BM_TriggerLeavesAndReturnsAmongStacked)
    ->RangeMultiplier(4)
    ->Range(64, 1024)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ww
