// Physics costs the battle depends on: a ray and a sphere query among N
// moving enemy capsules, and one fixed step with N kinematic capsules, all
// walking or most of them standing.
// BM_BulletRayTest is Bullet's own closest-hit rayTest on the same world, for
// comparison with our tree walk plus exact tests.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"

namespace {

using namespace ww;

constexpr float kArea = 100;  // enemies spread over a 100 x 100 m field
constexpr int kEnemyLayer = 10;

struct Field {
    Engine engine;
    std::vector<GameObject*> enemies;
    std::vector<Vec3> velocities;

    explicit Field(int count) {
        Random::InitState(1);
        for (int i = 0; i < count; ++i) {
            GameObject* o = GameObject::Create("enemy");
            o->SetLayer(kEnemyLayer);
            o->transform().localPosition = {Random::Range(0.f, kArea), 1,
                                            Random::Range(0.f, kArea)};
            auto* c = o->AddComponent<CapsuleCollider>();
            c->radius = 0.4f;
            c->height = 2;
            o->AddComponent<Rigidbody>()->isKinematic = true;
            enemies.push_back(o);
            velocities.push_back({Random::Range(-2.f, 2.f), 0, Random::Range(-2.f, 2.f)});
        }
        // A few sight blockers and gate triggers, as on a battle map.
        for (int i = 0; i < 20; ++i) {
            GameObject* o = GameObject::Create("blocker");
            o->SetLayer(14);
            o->transform().localPosition = {Random::Range(0.f, kArea), 2,
                                            Random::Range(0.f, kArea)};
            auto* b = o->AddComponent<BoxCollider>();
            b->size = {4, 4, 1};
            b->isTrigger = i % 4 == 0;
        }
        PhysicsWorld::Get();
    }

    // What the agents do between steps: every enemy walks a little.
    void Walk(float dt) {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            Vec3& p = enemies[i]->transform().localPosition;
            p += velocities[i] * dt;
            if (p.x < 0 || p.x > kArea) velocities[i].x = -velocities[i].x;
            if (p.z < 0 || p.z > kArea) velocities[i].z = -velocities[i].z;
        }
    }

    void Settle() {
        for (int i = 0; i < 50; ++i) {
            Walk(0.02f);
            PhysicsWorld::Get().OnFixedStep(0.02f);
        }
    }
};

struct RayProbe {
    Vec3 origin, direction;
};

std::vector<RayProbe> Probes(int count) {
    std::vector<RayProbe> out;
    for (int i = 0; i < count; ++i) {
        Vec3 o{Random::Range(0.f, kArea), 1, Random::Range(0.f, kArea)};
        float a = Random::Range(0.f, 6.2831853f);
        out.push_back({o, {std::cos(a), 0, std::sin(a)}});
    }
    return out;
}

void BM_Raycast(benchmark::State& state) {
    Field field(int(state.range(0)));
    field.Settle();
    auto probes = Probes(1024);
    std::size_t k = 0, hits = 0;
    for (auto _ : state) {
        const RayProbe& p = probes[k++ & 1023];
        RaycastHit hit;
        hits += Physics::Raycast(p.origin, p.direction, hit, 30);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest(benchmark::State& state) {
    Field field(int(state.range(0)));
    field.Settle();
    auto probes = Probes(1024);
    btDiscreteDynamicsWorld& world = PhysicsWorld::Get().bulletWorld();
    std::size_t k = 0, hits = 0;
    for (auto _ : state) {
        const RayProbe& p = probes[k++ & 1023];
        btVector3 from(p.origin.x, p.origin.y, p.origin.z);
        btVector3 to = from + btVector3(p.direction.x, p.direction.y, p.direction.z) * 30;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BulletRayTest)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Field field(int(state.range(0)));
    field.Settle();
    auto probes = Probes(1024);
    std::size_t k = 0, found = 0;
    for (auto _ : state) {
        auto result = Physics::OverlapSphere(probes[k++ & 1023].origin, 3, LayerBit(kEnemyLayer));
        found += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found_per_call"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One step: sync every moved capsule, Bullet's step, trigger and contact
// detection. The second argument is the share of enemies (in percent) that
// stand still, as most do while a wave fights at the wall.
void BM_FixedStep(benchmark::State& state) {
    const int count = int(state.range(0));
    Field field(count);
    const int standing = count * int(state.range(1)) / 100;
    for (int i = 0; i < standing; ++i) field.velocities[std::size_t(i)] = Vec3(0);
    field.Settle();
    for (auto _ : state) {
        field.Walk(0.02f);
        PhysicsWorld::Get().OnFixedStep(0.02f);
    }
}
BENCHMARK(BM_FixedStep)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({2000, 75})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
