#pragma once
// The attacker. Each enemy object is made once by the pool, prepared by
// InitilizeEnemy(), and started again by the spawner for every life
// (StartEnemy). While the battle runs it re-plans once a real second: it
// follows the waypoint areas, is drawn to scarecrows, and otherwise goes for
// the village when the road is open, a wall section to break, or a stone.
// It attacks by standing at its target while its attack clip calls Attack()
// once per blow. Killed it pays CoinsPerEnemy coins; at the gate it costs a
// life and leaves without paying.
//
// Every way out of a life (Die, DesativarInimigo, the object destroyed with
// the scene) takes the enemy out of GameController::enemiesAI first, so the
// battle's list never holds an enemy that is not in the battle.
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "units/basic_ai.h"

namespace ww {

class EnemyTarget;
class GameObject;
class TargetAreas;
class Transform;

class Enemy : public BasicAI, public AnimationEventReceiver {
public:
    // The attack clip's event that deals one blow.
    static inline const std::string kAttackEvent = "Attack";
    // Re-planning happens this often, in real seconds (the game speed does not change it).
    static constexpr float kReplanSeconds = 1;
    // An enemy that moved less than this since its last re-plan is stuck.
    static constexpr float kStuckDistance = 0.3f;
    // The agent stops this far from its target and attacks within 1.5 times it.
    static constexpr float kStoppingDistance = 4;
    // Ranges of the draws made at every start.
    static constexpr float kMinRadiusFactor = 1, kMaxRadiusFactor = 3;
    static constexpr float kMinScaleFactor = 0.8f, kMaxScaleFactor = 1.2f;
    // The walking bob: vertical scale ySize + amplitude * sin(frequency * t).
    // An enemy whose parts hang under a child of this name bobs that model
    // only, so its collider keeps its size (a collider that changes size is
    // rebuilt by the physics); the enemy looks the same either way.
    static constexpr float kBobAmplitude = 0.05f, kBobFrequency = 7;
    static inline const std::string kModelName = "Model";

    // Measured from the first enemy prepared; shared by both kinds.
    static inline float baseRadious = 0;
    static inline Vec3 baseScale{1, 1, 1};

    bool isRetarded = false;  // prefers a wall over the open road to the village
    bool checkForScarecrows = true;
    Ref<TargetAreas> targetArea;  // the waypoint area it heads for
    Vec3 targetAreaPositon{0, 0, 0};
    // Arrows stuck in the enemy, put here by the arrows on impact; each takes
    // itself off when its life ends.
    static constexpr std::size_t kArrowsRoom = 8;
    std::vector<Ref<GameObject>> arrows;
    float ySize = 1;
    Ref<EnemyTarget> target;
    Ref<GameObject> model;  // the bobbing model, when the enemy has one

    // The current target is the village.
    bool IsGoingToVillage() const;

    // Once per pooled object: measures the base size, then waits inactive.
    void InitilizeEnemy();
    // A new life at `p`, facing `rot`, under `parent`.
    void StartEnemy(Vec3 p, Quat rot, Transform* parent);
    void CalculateState(bool checkIfIsStuck);
    bool FindNewTarget();
    // One blow at the current target (the attack clip's event).
    void Attack();
    void SetState_Idle();
    void Die(bool earnCoins) override;
    // Leaves the battle at the gate: no sound, effect, count or payout.
    void DesativarInimigo();

    bool OnAnimationEvent(const std::string& method, const std::string& argument) override;

    void Update() override;
    // An arrow (tagged "Arrow") that hits the enemy deals its damage.
    void OnCollisionEnter(Collision& collision) override;
    void OnDestroy() override;

private:
    Routine AI();
    Routine StartWhenOnMesh();
    bool IsStuck();
    bool TryScarecrow();
    bool TryVillage();
    bool TryWall();
    bool TryStone();
    // The steps every way out of a life shares: routines stopped, off the
    // battle's list, arrows dropped, agent off, object inactive.
    void LeaveBattle();
    void DropArrows();
    // Pool-grown objects never pass through InitilizeEnemy; the first start
    // prepares them the same way.
    void PrepareOnce();

    Vec3 lastUpdatePosistion{-1000, -1000, -10000};
    bool prepared_ = false;
    bool inBattle_ = false;  // between StartEnemy and leaving, so a life ends once
};

}  // namespace ww
