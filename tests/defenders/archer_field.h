#pragma once
// Archers on the small battlefield of world_fixture.h (a 40 x 20 plane with
// the village on its right), with the battle's pool of arrows and enemies.
// A test makes its archer from a level table of its own, as a troop's data
// would give it.
#include <vector>

#include "defenders/archer.h"
#include "defenders/arrow.h"
#include "defenders/troop_level.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/world_fixture.h"
#include "units/nav_mesh_target_kinds.h"
#include "waves/pooling_system.h"

namespace ww::test {

// One level: `damage` a hit, `range` units, timer speed `speed`, `cost` coins.
inline TroopLevel ArcherLevel(float damage, float range = 20, float speed = 1, int cost = 100) {
    TroopLevel l;
    l.dammage = damage;
    l.maxDistance = range;
    l.newTimerSpeed = speed;
    l.price = Price(GameCurrency::COINS, cost);
    return l;
}

class ArcherFieldTest : public WorldTest {
protected:
    // The field, its village and the battle's pool, all started; enemies
    // walk at the shipped base speed.
    void LoadArcherField() {
        RemoteConfigDownloader::UseBuiltInValues();
        LoadField();
        BuildPool();
        Step();
    }

    // An archer standing at `at`, its pivot and shot spawn on it, with a
    // reload bar; it starts (as a preview, level -1) at the next frame.
    Archer* MakeArcher(const Vec3& at, std::vector<TroopLevel> levels, float reload = 3) {
        Archer* archer = nullptr;
        {
            BuildScope scope;
            GameObject* root = GameObject::Create("Archer");
            root->transform().SetPosition(at);
            GameObject* pivot = GameObject::Create("Pivot", &root->transform());
            GameObject* spawn = GameObject::Create("Shot spawn", &pivot->transform());
            GameObject* bar = GameObject::Create("Reload bar", &root->transform());
            archer = root->AddComponent<Archer>();
            archer->pivot = pivot;
            archer->shotSpawnPos = spawn;
            archer->timerSprite = bar->AddComponent<SpriteRenderer>();
            archer->troopLevels = std::move(levels);
            archer->baseReoladTime = reload;
        }
        return archer;
    }
    // The same, started (one frame) and bought.
    Archer* MakeBoughtArcher(const Vec3& at, std::vector<TroopLevel> levels, float reload = 3) {
        Archer* archer = MakeArcher(at, std::move(levels), reload);
        Step();
        archer->BuyAndUnlock();
        return archer;
    }

    // A pooled enemy started at `at`, heading for the village or for nothing.
    Enemy* StartEnemyAt(const Vec3& at, bool toVillage = false) {
        Enemy* enemy = PoolingSystem::instance->InstantiateEnemy1()->GetComponent<Enemy>();
        enemy->StartEnemy(at, Quat{1, 0, 0, 0}, nullptr);
        enemy->currentTarget.reset();
        if (toVillage)
            enemy->SetCurrentTarget(village->gameObject()->GetComponent<TargetVillage>());
        return enemy;
    }

    // A box on the sight-blocker layer, in the world at once.
    GameObject* AddSightBlocker(const Vec3& center, const Vec3& size,
                                const char* tag = "Untagged") {
        GameObject* box = nullptr;
        {
            BuildScope scope;
            box = GameObject::Create("Sight blocker");
            box->SetLayer(layers::kSightBlockers);
            box->SetTag(tag);
            box->transform().SetPosition(center);
            box->AddComponent<BoxCollider>()->size = size;
        }
        Physics::SyncTransforms();
        return box;
    }

    // The arrows of the pool that are out now.
    static int ArrowsOut() {
        int out = 0;
        for (const Ref<GameObject>& a : PoolingSystem::instance->pooledArrows)
            if (a && a->activeSelf()) ++out;
        return out;
    }
    static Arrow* TakeArrow() {
        return PoolingSystem::instance->InstantiateArrow()->GetComponent<Arrow>();
    }
};

}  // namespace ww::test
