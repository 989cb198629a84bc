/*
 * Keeps a list of reusable objects for each kind and hands out one that is inactive in the scene,
 * copying the template when there is none. Start fills the lists through Fill, and the public
 * requests go through Take, or through TakeEffect when a position is given. Being active is the
 * only mark of being in use, so an object that its user never deactivates stays out of stock and
 * the list grows instead.
 */
#include "waves/pooling_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "units/enemy.h"

namespace ww {
namespace {

// A copy where its template puts it (Instantiate would move it to the origin).
GameObject* Copy(const Prefab& prefab) {
    BuildScope scope;
    return prefab();
}

// Each pre-made enemy is prepared once for the lives to come.
void PrepareEnemy(GameObject& object) {
    if (Enemy* enemy = object.GetComponent<Enemy>()) enemy->InitilizeEnemy();
}

// The first object of the list that is not active in the scene. An entry
// destroyed by someone else is passed over.
GameObject* FirstIdle(const std::vector<Ref<GameObject>>& list) {
    // Searched from the front, so early entries are reused first and late ones only under load. An
    // object under an inactive parent counts as idle too.
    for (const Ref<GameObject>& entry : list) {
        GameObject* object = entry.get();
        if (object && !object->isBeingDestroyed() && !object->activeInHierarchy()) return object;
    }
    return nullptr;
}

}  // namespace

void PoolingSystem::Awake() {
    instance = this;
}

void PoolingSystem::OnDestroy() {
    // A pool that has already been replaced must not clear the registration of the newer one.
    if (instance == this) instance = nullptr;
}

void PoolingSystem::Start() {
    // Each assignment replaces the whole list, so entries that were in it before Start are no
    // longer handed out. The ballista arrows have no line here and keep theirs.
    pooledArrows = Fill(objectToPool_Arrow, amountToPool_Arrow, "arrow", false);
    pooled_Enemies_1 = Fill(objectToPool_Enemies_1, amountToPool_Enemies_1, "enemy 1", true);
    pooled_Enemies_2 = Fill(objectToPool_Enemies_2, amountToPool_Enemies_2, "enemy 2", true);
    pooled_Airstrike =
        Fill(objectToPool_AirstrikeRock, amountToPool_Airstrike, "air-strike rock", false);
    pooled_CannonBall =
        Fill(objectToPool_CannonBall, amountToPool_CannonBall, "cannon ball", false);
    pooled_Crates = Fill(objectToPool_Crates, amountToPool_Crates, "crate", false);
    pooled_Bombs = Fill(objectToPool_Bombs, amountToPool_Bombs, "bomb", false);
    pooled_ParticlesSmallExplosion =
        Fill(objectToPool_ParticlesSmallExplosion, kEffectsToPool, "small explosion", false);
    pooled_ParticlesDeath =
        Fill(objectToPool_ParticlesDeath, kEffectsToPool, "death effect", false);
    pooled_ParticlesGroundExplosion =
        Fill(objectToPool_ParticlesGroundExplosion, kEffectsToPool, "ground explosion", false);
}

bool PoolingSystem::HasTemplate(const Prefab& prefab, const char* kind) {
    if (prefab) return true;
    // The insert succeeds only the first time a kind is seen, which limits the error to one per
    // kind. The kind string is the key, so Fill and the requests have to use the same wording.
    if (missingTemplates_.insert(kind).second)
        Log::Error(std::string("PoolingSystem: no template for the ") + kind + " kind");
    return false;
}

std::vector<Ref<GameObject>> PoolingSystem::Fill(const Prefab& prefab, int count, const char* kind,
                                                 bool enemies) {
    std::vector<Ref<GameObject>> list;
    // The count is tested first: a kind that is stocked with 0 does not report a missing template
    // until something asks for it.
    if (count <= 0 || !HasTemplate(prefab, kind)) return list;
    list.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        GameObject* object = Copy(prefab);
        // A copy that fails is skipped, so the list can end up shorter than `count`.
        if (!object) continue;
        object->SetActive(false);
        list.emplace_back(object);
        // The enemy is already inactive when it is prepared.
        if (enemies) PrepareEnemy(*object);
    }
    return list;
}

GameObject* PoolingSystem::Take(std::vector<Ref<GameObject>>& list, const Prefab& prefab,
                                const char* kind) {
    if (GameObject* idle = FirstIdle(list)) {
        // Nothing else is reset here: a reused object still has the position of its last use until
        // the caller moves it.
        idle->SetActive(true);
        return idle;
    }
    if (!HasTemplate(prefab, kind)) return nullptr;
    GameObject* grown = Copy(prefab);
    // The new copy joins the list, so it is reused once deactivated. With 6 cannon balls in
    // flight, a seventh request leaves a stock of 7.
    if (grown) list.emplace_back(grown);
    return grown;
}

GameObject* PoolingSystem::TakeEffect(std::vector<Ref<GameObject>>& list, const Prefab& prefab,
                                      const Vec3& position, const char* kind) {
    if (GameObject* idle = FirstIdle(list)) {
        // Placed before it wakes, so it is never seen where it last played.
        idle->transform().SetPosition(position);
        idle->SetActive(true);
        return idle;
    }
    if (!HasTemplate(prefab, kind)) return nullptr;
    // A grown effect is created at the position with no rotation, while a reused one keeps the
    // rotation it had.
    GameObject* grown = ww::Instantiate(prefab, position, Quat{1, 0, 0, 0});
    if (grown) list.emplace_back(grown);
    return grown;
}

GameObject* PoolingSystem::InstantiateArrow() {
    return Take(pooledArrows, objectToPool_Arrow, "arrow");
}
GameObject* PoolingSystem::InstantiateBalistaArrow() {
    return Take(pooled_BallistaArrow, objectToPool_BallistaArrow, "ballista arrow");
}
GameObject* PoolingSystem::InstantiateEnemy1() {
    return Take(pooled_Enemies_1, objectToPool_Enemies_1, "enemy 1");
}
GameObject* PoolingSystem::InstantiateEnemy2() {
    return Take(pooled_Enemies_2, objectToPool_Enemies_2, "enemy 2");
}
GameObject* PoolingSystem::InstantiateAirstikeRock() {
    return Take(pooled_Airstrike, objectToPool_AirstrikeRock, "air-strike rock");
}
GameObject* PoolingSystem::InstantiateCannonBall() {
    return Take(pooled_CannonBall, objectToPool_CannonBall, "cannon ball");
}
GameObject* PoolingSystem::InstantiateCrate() {
    return Take(pooled_Crates, objectToPool_Crates, "crate");
}
GameObject* PoolingSystem::InstantiateBombs() {
    return Take(pooled_Bombs, objectToPool_Bombs, "bomb");
}

GameObject* PoolingSystem::InstantiateSmallExplision(const Vec3& position) {
    return TakeEffect(pooled_ParticlesSmallExplosion, objectToPool_ParticlesSmallExplosion,
                      position, "small explosion");
}
GameObject* PoolingSystem::InstantiateGroundExplosion(const Vec3& position) {
    return TakeEffect(pooled_ParticlesGroundExplosion, objectToPool_ParticlesGroundExplosion,
                      position, "ground explosion");
}
GameObject* PoolingSystem::InstantiateParticlesDeath(const Vec3& position) {
    return TakeEffect(pooled_ParticlesDeath, objectToPool_ParticlesDeath, position, "death effect");
}

}  // namespace ww
