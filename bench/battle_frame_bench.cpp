// What one steady battle frame costs on the Level 1 map, on the platform
// layer alone: N walkers, each an agent with a kinematic capsule, a component
// with an Update and a routine, walking between the spawn yard and the
// meeting road through the map's waypoint triggers; the wall sections
// standing (solid, carved); a pool of objects deactivated before they ever
// started; a controller with a timer routine and an event raised every frame
// and on every trigger entry.
//
// Counters, per frame of the measured run (after a settling run that lets
// every buffer reach its size):
// - allocs_per_frame: heap allocations (bench/alloc_counter.h);
// - frame_ms, physics_ms, navigation_ms: the whole frame, the fixed steps'
//   physics and the navigation update, timed by probe systems around them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "level1_roads.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "scenes/class_wide_state.h"
#include "scenes/game_scenes.h"

namespace ww {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEnemyLayer = 10;
constexpr int kSettleFrames = 600;  // 10 s: walkers spread along the route
constexpr int kPoolSize = 50;

// Probe systems: one added before the physics and navigation systems, one
// after, so that what runs between their calls is those systems' work.
struct ProbeTimes {
    Clock::time_point fixedStart, updateStart;
    double physicsSeconds = 0, navigationSeconds = 0;
};
class ProbeBefore : public EngineSystem {
public:
    explicit ProbeBefore(ProbeTimes& t) : t_(t) {}
    void OnFixedStep(float) override { t_.fixedStart = Clock::now(); }
    void OnUpdate() override { t_.updateStart = Clock::now(); }

private:
    ProbeTimes& t_;
};
class ProbeAfter : public EngineSystem {
public:
    explicit ProbeAfter(ProbeTimes& t) : t_(t) {}
    void OnFixedStep(float) override {
        t_.physicsSeconds += std::chrono::duration<double>(Clock::now() - t_.fixedStart).count();
    }
    void OnUpdate() override {
        t_.navigationSeconds +=
            std::chrono::duration<double>(Clock::now() - t_.updateStart).count();
    }

private:
    ProbeTimes& t_;
};

// The battle's bookkeeping: a timer routine and two events with listeners.
class Controller : public Component {
public:
    Event<int> frameTick;
    Event<GameObject*> areaEntered;
    int ticks = 0, entries = 0, timers = 0;

    void Start() override {
        tickCount_ = Subscription<int>(frameTick, [this](int) { ++ticks; });
        tickDouble_ = Subscription<int>(frameTick, [this](int) { ticks += 2; });
        entryCount_ = Subscription<GameObject*>(areaEntered, [this](GameObject*) { ++entries; });
        StartCoroutine(Timer());
    }
    void Update() override { frameTick.Raise(Time::frameCount); }

private:
    Routine Timer() {
        for (;;) {
            co_await WaitForSeconds(0.5f);
            ++timers;
        }
    }
    Subscription<int> tickCount_, tickDouble_;
    Subscription<GameObject*> entryCount_;
};

// Walks its shuttle, tells the controller of every area it enters, and runs
// a routine that looks at it every frame (as blinking and attack cycles do).
class Walker : public Component {
public:
    Controller* controller = nullptr;
    NavMeshAgent* agent = nullptr;
    std::uint32_t seed = 0;
    int trip = 0, looks = 0;

    void Start() override {
        agent->SetDestination(Goal());
        StartCoroutine(Look());
    }
    void Update() override {
        const Vec3 p = transform().position(), g = Goal();
        if (std::hypot(p.x - g.x, p.z - g.z) < 2.0f) {
            ++trip;
            agent->SetDestination(Goal());
        }
    }
    void OnTriggerEnter(Collider& other) override {
        controller->areaEntered.Raise(other.gameObject());
    }

private:
    Vec3 Goal() const {
        const bool toYard = (trip + int(seed)) % 2 == 0;
        std::uint32_t h = seed * 2654435761u + std::uint32_t(trip) * 40503u;
        const float u = float(h >> 8 & 0xffff) / 65535.0f, v = float(h >> 20) / 4095.0f;
        return (toYard ? bench::kSpawnYard : bench::kMeetingRoad).At(u, v);
    }
    Routine Look() {
        for (;;) {
            ++looks;
            co_await NextFrame();
        }
    }
};

GameObject* MakeBox(const std::string& name, const MapBox& box, bool trigger, int layer) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(layer);
    o->transform().localPosition = box.center;
    o->transform().localRotation = Euler(0, box.yawDegrees, 0);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = box.size;
    c->isTrigger = trigger;
    return o;
}

// The map's standing pieces: walls, gate, waypoint and fork areas, blockers.
void BuildMap(const LevelMap& map) {
    for (const WallSectionData& w : map.walls) {
        GameObject* o = MakeBox(w.id, {w.position, w.size, w.yawDegrees}, false, 0);
        auto* obstacle = o->AddComponent<NavMeshObstacle>();
        obstacle->center = w.obstacle.center - w.position;
        obstacle->size = w.obstacle.size;
    }
    MakeBox("gate", map.gate, true, 0);
    for (const TargetAreaData& a : map.areas) MakeBox(a.id, a.box, true, 0);
    for (const ForkAreaData& f : map.forks) MakeBox(f.id, f.box, true, 0);
    for (const SightBlockerData& b : map.blockers) MakeBox(b.id, b.box, false, 0);
}

void BuildWalkers(int count, Controller* controller) {
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("enemy");
        o->SetLayer(kEnemyLayer);
        o->transform().localPosition = RandomPointIn(bench::RandomRegionOnRoute());
        auto* body = o->AddComponent<CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 2;
        body->center = {0, 1, 0};
        o->AddComponent<Rigidbody>()->isKinematic = true;
        auto* walker = o->AddComponent<Walker>();
        walker->controller = controller;
        walker->agent = o->AddComponent<NavMeshAgent>();
        walker->seed = std::uint32_t(i);
    }
}

// Pooled objects: made active (so they wake), put away before they start.
void BuildPool() {
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject* o = GameObject::Create("pooled");
        o->AddComponent<Walker>();
        o->SetActive(false);
    }
}

void BM_BattleFrame(benchmark::State& state) {
    const int walkers = int(state.range(0));
    LogCapture quiet;
    bench::AllocationCounter allocations;
    auto engine = std::make_unique<Engine>();
    ProbeTimes times;
    engine->AddSystem(std::make_unique<ProbeBefore>(times));
    if (std::string error = bench::BuildLevel1Mesh(false); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    PhysicsWorld::Get();
    engine->AddSystem(std::make_unique<ProbeAfter>(times));
    Random::InitState(42);
    Controller* controller;
    {
        BuildScope scope;
        controller = GameObject::Create("controller")->AddComponent<Controller>();
        BuildMap(*bench::Level1Map().value);
        BuildPool();
    }
    {
        BuildScope scope;
        BuildWalkers(walkers, controller);
    }
    engine->RunFrames(kSettleFrames);
    times = {};
    allocations.Reset();
    int frames = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        engine->Step(1 / 60.f);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["allocs_per_frame"] = double(allocations.count()) / frames;
    state.counters["frame_ms"] = seconds * 1000 / frames;
    state.counters["physics_ms"] = times.physicsSeconds * 1000 / frames;
    state.counters["navigation_ms"] = times.navigationSeconds * 1000 / frames;
    state.counters["area_entries"] = controller->entries;
    engine.reset();
}
BENCHMARK(BM_BattleFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The game's own "Level 1" scene as it loads and plays with nobody at the
// controls: the frames of its opening seconds, game code included.
void BM_Level1Scene(benchmark::State& state) {
    LogCapture quiet;
    bench::AllocationCounter allocations;
    RegisterClassWideState();
    auto engine = std::make_unique<Engine>();
    Random::InitState(7);
    RegisterGameScenes(engine->scenes());
    if (!engine->scenes().LoadScene("Level 1")) {
        state.SkipWithError("\"Level 1\" did not load");
        return;
    }
    engine->RunFrames(int(state.range(0)));
    allocations.Reset();
    int frames = 0;
    for (auto _ : state) {
        engine->Step(1 / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations.count()) / frames;
    state.counters["objects"] = double(engine->objectCount());
    engine.reset();
}
BENCHMARK(BM_Level1Scene)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace ww
