#pragma once
// A small battlefield for the world tests: a 40 x 20 walkable plane, an island
// at x 50..56 that no path reaches, a wall strip across the plane at x 19..21
// carved out by the wall sections standing on it, the enemies' spawn side on
// the left and the village on the right. Built on top of the battle scene of
// battle_fixture.h, so the controller, the wallet and the lives are there.
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/wall_collider.h"
#include "platform/engine/random.h"
#include "platform/navigation/nav_test_maps.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "units/enemy.h"
#include "units/nav_mesh_path_checker.h"
#include "units/target_areas.h"

namespace ww::test {

// Counts the objects a prefab made and keeps the last one.
struct PrefabProbe {
    int made = 0;
    Ref<GameObject> last;
    Prefab Make(std::string name) {
        return [this, name] {
            ++made;
            GameObject* o = GameObject::Create(name);
            last = o;
            return o;
        };
    }
};

// Everything a wall section is built from, so a test can look at each part.
struct WallParts {
    WallCollider* wall = nullptr;
    NavMeshObstacle* obstacle = nullptr;
    BoxCollider* solid = nullptr;
    BoxCollider* trigger = nullptr;
    GameObject* intact = nullptr;  // hidden when the section breaks
    GameObject* rubble = nullptr;  // shown when it breaks
    GameObject* barHolder = nullptr;
    SpriteRenderer* bar = nullptr;
    GameObject* panel = nullptr;
    TextMesh* label = nullptr;
    SoundSource* breakSound = nullptr;
    SoundSource* repairSound = nullptr;
};

class WorldTest : public BattleTest {
protected:
    static constexpr float kBarWidth = 4;
    static constexpr int kRepairCost = 60;
    const Vec3 kSpawn{5, 0, 10};
    const Vec3 kVillage{35, 0, 10};
    const Vec3 kIsland{53, 0, 3};

    LogCapture quiet;  // keeps the scene's info lines off the test output
    PrefabProbe breakEffects, repairEffects;
    Transform* village = nullptr;

    void SetUp() override {
        BattleTest::SetUp();
        NavMeshPathChecker::pathToVillage = NavMeshPath{};
        Random::InitState(20240611);
    }

    void BuildField() {
        ASSERT_TRUE(NavigationSystem::Get().Build(FromRects({{0, 0, 40, 20}, {50, 0, 56, 6}})))
            << NavigationSystem::Get().lastError();
    }

    // The battle scene on the field, with the village as the road's end.
    void LoadField(GameController::GameState state = GameController::PLAYING) {
        BuildField();
        LoadBattle();
        controller->state = state;
        village = &GameObject::Create("Village gate")->transform();
        village->localPosition = kVillage;
        controller->finalDestination = village;
    }

    static NavMeshPathStatus RoadStatus(const Vec3& from, const Vec3& to) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        return path.status;
    }

    // A wall section across the strip, its whole depth by default.
    WallParts MakeWall(float zCenter = 10, float depth = 22) {
        BuildScope scope;
        WallParts p;
        GameObject* root = GameObject::Create("Wall section");
        root->transform().localPosition = {20, 1, zCenter};
        p.obstacle = root->AddComponent<NavMeshObstacle>();
        p.obstacle->size = {2, 2, depth};
        p.solid = root->AddComponent<BoxCollider>();
        p.solid->size = {2, 2, depth};
        p.trigger = root->AddComponent<BoxCollider>();
        p.trigger->size = {2.2f, 2.2f, depth};
        p.trigger->isTrigger = true;
        p.trigger->SetEnabled(false);
        p.intact = GameObject::Create("Intact", &root->transform());
        p.rubble = GameObject::Create("Rubble", &root->transform());
        p.rubble->SetActive(false);
        p.barHolder = GameObject::Create("Life bar", &root->transform());
        p.bar =
            GameObject::Create("Bar", &p.barHolder->transform())->AddComponent<SpriteRenderer>();
        p.bar->size = {kBarWidth, 0.5f};
        p.panel = GameObject::Create("Repair panel", &root->transform());
        p.label = GameObject::Create("Price", &p.panel->transform())->AddComponent<TextMesh>();
        p.breakSound = Sound(root, "Crash");
        p.repairSound = Sound(root, "Hammer");

        p.wall = root->AddComponent<WallCollider>();
        p.wall->particlesOnDestroy = breakEffects.Make("Dust");
        p.wall->particlesRepair = repairEffects.Make("Sparkles");
        p.wall->soundOnDestroy = p.breakSound;
        p.wall->rapairSound = p.repairSound;
        p.wall->disableOnDestroy = {p.intact};
        p.wall->activeOnDestroy = {p.rubble};
        p.wall->repairPrice = Price(GameCurrency::COINS, kRepairCost);
        p.wall->repairPanel = p.panel;
        p.wall->priceLabel = p.label;
        p.wall->triggerCollider = p.trigger;
        p.wall->solidsCollider = {p.solid};
        p.wall->lifeBar = p.bar;
        return p;
    }

    // An enemy as the spawner makes one: layer 10, an Enemy and a capsule.
    Enemy* MakeEnemy(const Vec3& at, bool tagged = true, int layer = layers::kEnemies) {
        BuildScope scope;
        GameObject* o = GameObject::Create("Enemy");
        o->SetLayer(layer);
        if (tagged) o->SetTag("Enemy");
        o->transform().localPosition = at;
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        return o->AddComponent<Enemy>();
    }

    // Moves an object by code and runs frames until the physics has seen it.
    void Walk(GameObject* o, const Vec3& to) {
        o->transform().SetPosition(to);
        Step(3);
    }

    NavMeshPathChecker* MakeChecker() {
        BuildScope scope;
        GameObject* spawn = GameObject::Create("Spawn point");
        spawn->transform().localPosition = kSpawn;
        auto* checker = GameObject::Create("Path checker")->AddComponent<NavMeshPathChecker>();
        checker->startPos = spawn;
        return checker;
    }
};

}  // namespace ww::test
