#pragma once
// A small battlefield for the world tests: a 40 x 20 walkable plane, an island
// at x 50..56 that no path reaches, a wall strip across the plane at x 19..21
// carved out by the wall sections standing on it, the enemies' spawn side on
// the left and the village on the right. Built on top of the battle scene of
// battle_fixture.h, so the controller, the wallet and the lives are there;
// the wall sections, the village, the gate and the path checker come from
// the game's scene builders.
#include <string>
#include <vector>

#include "battle/wall_collider.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/engine/random.h"
#include "platform/navigation/nav_test_maps.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/battle_pieces.h"
#include "support/battle_fixture.h"
#include "units/enemy.h"
#include "units/nav_mesh_path_checker.h"
#include "units/target_areas.h"

namespace ww::test {

// The one-shot effects a prefab has made so far, found by the name it gives
// them; each must be a particle burst.
struct EffectProbe {
    const char* name;

    std::vector<GameObject*> Made() const {
        std::vector<GameObject*> made;
        for (GameObject* o : Engine::current().allObjects())
            if (o->name() == name && !o->isBeingDestroyed() && o->GetComponent<ParticleSystem>())
                made.push_back(o);
        return made;
    }
    int made() const { return int(Made().size()); }
    GameObject* last() const {
        std::vector<GameObject*> all = Made();
        return all.empty() ? nullptr : all.back();
    }
};

class WorldTest : public BattleTest {
protected:
    static constexpr float kWallThickness = 2;
    static constexpr float kBarWidth = kWallThickness;  // the bar spans the section's x size
    static constexpr int kRepairCost = 60;
    const Vec3 kSpawn{5, 0, 10};
    const Vec3 kVillage{35, 0, 10};
    const Vec3 kIsland{53, 0, 3};

    LogCapture quiet;  // keeps the scene's info lines off the test output
    EffectProbe breakEffects{kWallBreakEffectName}, repairEffects{kWallRepairEffectName};
    Transform* village = nullptr;

    void SetUp() override {
        BattleTest::SetUp();
        Random::InitState(20240611);
    }

    void BuildField() {
        ASSERT_TRUE(NavigationSystem::Get().Build(FromRects({{0, 0, 40, 20}, {50, 0, 56, 6}})))
            << NavigationSystem::Get().lastError();
    }

    // The battle scene on the field, with the village as the road's end.
    void LoadField(GameController::GameState state = GameController::PLAYING) {
        BuildField();
        LoadBattleScene();
        controller->state = state;
        village = &AddVillage().village->transform();
    }

    // The village at the road's end, with `fires` fires over it.
    VillageParts AddVillage(int fires = 0) {
        VillageData data;
        data.destination = kVillage;
        for (int k = 0; k < fires; ++k) data.fires.push_back(kVillage + Vec3{float(k), 4, 0});
        return BuildVillage(data, *controller);
    }

    // A 3-unit gate box on the road's end.
    GateParts AddGate() {
        MapBox box;
        box.center = kVillage + Vec3{0, 1, 0};
        box.size = {3, 3, 3};
        return BuildGate(box);
    }

    static NavMeshPathStatus RoadStatus(const Vec3& from, const Vec3& to) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        return path.status;
    }

    // A wall section across the strip, its whole depth by default, carving
    // exactly its own box.
    WallSectionParts AddWallSection(float zCenter = 10, float depth = 22) {
        WallSectionData data;
        data.id = "strip";
        data.position = {20, 1, zCenter};
        data.size = {kWallThickness, 2, depth};
        data.life = 100;
        data.canRepair = true;
        data.repairPrice = {PriceData::COINS, kRepairCost};
        data.obstacle.center = data.position;
        data.obstacle.size = data.size;
        return BuildWallSection(data);
    }

    // The road checker, starting from the spawn side.
    NavMeshPathChecker* AddPathChecker() { return BuildPathChecker(kSpawn).checker; }

    // An enemy's body without its agent (layer 10, an Enemy and a capsule),
    // for tests of the triggers it walks into: the test moves it by code,
    // which an agent would undo. Whole enemies come from the pool
    // (tests/support/level_battle_fixture.h).
    Enemy* MakeEnemy(const Vec3& at, bool tagged = true, int layer = layers::kEnemies) {
        BuildScope scope;
        GameObject* o = GameObject::Create("Enemy");
        o->SetLayer(layer);
        if (tagged) o->SetTag(tags::kEnemy);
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
};

}  // namespace ww::test
