#pragma once
// The battle's stock of objects that come and go many times: arrows, enemies,
// projectiles, crater marks and short effects. The stocks are made when the
// pool starts; a request hands out the first idle (inactive) object of its
// kind, activated, and a kind with none idle grows by one new copy. The pool
// never destroys an object: a user gives one back by deactivating it.
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class GameObject;

class PoolingSystem : public Component {
public:
    static inline PoolingSystem* instance = nullptr;

    // Each effect kind is filled with this many, whatever the scene says.
    static constexpr int kEffectsToPool = 3;

    // The templates are set by the scene; the counts are the stocks made at start.
    Prefab objectToPool_Arrow;
    std::vector<Ref<GameObject>> pooledArrows;
    int amountToPool_Arrow = 20;

    // Not filled at start: the list is the scene's (normally empty) and grows
    // by requests only.
    Prefab objectToPool_BallistaArrow;
    std::vector<Ref<GameObject>> pooled_BallistaArrow;
    int amountToPool_BallistaArrow = 3;

    Prefab objectToPool_Enemies_1;
    std::vector<Ref<GameObject>> pooled_Enemies_1;
    int amountToPool_Enemies_1 = 10;

    Prefab objectToPool_Enemies_2;
    std::vector<Ref<GameObject>> pooled_Enemies_2;
    int amountToPool_Enemies_2 = 10;

    Prefab objectToPool_AirstrikeRock;
    std::vector<Ref<GameObject>> pooled_Airstrike;
    int amountToPool_Airstrike = 6;

    Prefab objectToPool_CannonBall;
    std::vector<Ref<GameObject>> pooled_CannonBall;
    int amountToPool_CannonBall = 6;

    Prefab objectToPool_Crates;
    std::vector<Ref<GameObject>> pooled_Crates;
    int amountToPool_Crates = 6;

    Prefab objectToPool_Bombs;
    std::vector<Ref<GameObject>> pooled_Bombs;
    int amountToPool_Bombs = 6;

    Prefab objectToPool_ParticlesSmallExplosion;
    std::vector<Ref<GameObject>> pooled_ParticlesSmallExplosion;

    Prefab objectToPool_ParticlesGroundExplosion;
    std::vector<Ref<GameObject>> pooled_ParticlesGroundExplosion;

    Prefab objectToPool_ParticlesDeath;
    std::vector<Ref<GameObject>> pooled_ParticlesDeath;

    // How many enemy kinds the level's spawner uses.
    int enemiesType = 2;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // An active object of the kind; the caller places and starts it. A grown
    // copy is left where its template puts it.
    GameObject* InstantiateArrow();
    GameObject* InstantiateBalistaArrow();
    GameObject* InstantiateEnemy1();
    GameObject* InstantiateEnemy2();
    GameObject* InstantiateAirstikeRock();
    GameObject* InstantiateCannonBall();
    GameObject* InstantiateCrate();
    GameObject* InstantiateBombs();

    // An active effect already at `position` (world space).
    GameObject* InstantiateSmallExplision(const Vec3& position);
    GameObject* InstantiateGroundExplosion(const Vec3& position);
    GameObject* InstantiateParticlesDeath(const Vec3& position);

private:
    // A new list of `count` inactive copies (none for 0 or less).
    std::vector<Ref<GameObject>> Fill(const Prefab& prefab, int count, const char* kind,
                                      bool enemies);
    GameObject* Take(std::vector<Ref<GameObject>>& list, const Prefab& prefab, const char* kind);
    GameObject* TakeEffect(std::vector<Ref<GameObject>>& list, const Prefab& prefab,
                           const Vec3& position, const char* kind);
    // A kind without a template is a scene mistake: said once, then nothing is made.
    bool HasTemplate(const Prefab& prefab, const char* kind);

    std::set<std::string> missingTemplates_;
};

}  // namespace ww
