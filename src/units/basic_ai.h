#pragma once
// Base of every unit that walks on the navigation mesh (enemies, the hero):
// its life and life bar, blows with a short colour blink, a death processed
// once, a walking speed drawn around the tuning table's base speed, and the
// agent it walks with. Which target to walk to and when to attack is decided
// by the derived unit.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Animator;
class MeshRenderer;
class MySound;
class NavMeshAgent;
class NavMeshTarget;
class SpriteRenderer;

class BasicAI : public Component {
public:
    enum AI_STATE { RUNNING = 0, IDLE = 1, ATTACKING = 2 };

    // Marks a unit whose death has been processed.
    static constexpr float kDeadMarker = -99999;
    // Each unit walks at the base speed give or take this fraction.
    static constexpr float kSpeedSpread = 0.2f;
    // The material colour a blink changes (the tint over the model's colours).
    static inline const std::string kBlinkColorProperty = "_Color";

    static inline const std::string ANIM_IDLE = "idle";
    static inline const std::string ANIM_ATTACKING = "attack";
    // The full width of a life bar, measured from the first unit started.
    static inline float lifeBarMaxSize = -1;

    AI_STATE state = IDLE;
    float MaxLife = 10;
    float life = 10;
    bool isOnBattleField = false;
    Ref<SpriteRenderer> lifeBar;
    bool blinkOnDamage = false;
    std::vector<Ref<MeshRenderer>> renderers;
    Color blinkColor = Color::white();
    Color originalColor = Color::white();
    float blinkTime = 0.2f;
    RoutineHandle blinkRotine;
    float agentSpeed = 0;
    float damage = 2;
    std::string currentAnimation;
    Ref<Animator> anim;
    Ref<MySound> dieSound;
    Ref<NavMeshAgent> agent;
    Ref<NavMeshTarget> currentTarget;

    // The agent exists, is enabled and on the mesh, and life is left.
    bool isAlive() const;
    float moveSpeed() const;
    float speedMultiplierValue() const { return speedMultiplier; }

    void StartAgent();
    void SetRandomSpeed();
    void UpdateLifebar();
    // True when this blow killed the unit.
    bool ReciveDamage(float d);
    virtual void Die(bool earnCoins);
    void SetCurrentTarget(NavMeshTarget* newTarget);
    void SetCurrentDestination(Vec3 pos);
    bool DistanceFromTargeIsOK() const;
    bool IsCurrentTargetValid() const;
    virtual void StartAttacking();
    virtual void StopAttacking();
    void ChangeAnimationState(const std::string& newState);
    // Freeze and release the agent (the battle's pause).
    void StopAgent();
    void ContinueAgent();
    void ZeroVelocity() {}  // has no effect by design
    void ResetColors();

protected:
    float speedMultiplier = 1;

private:
    Routine Blink(float seconds);
    void SetRendererColors(const Color& color);
    // Blinks change this unit's materials only: the first blink gives each
    // renderer a copy of the material it shares with the other units.
    void OwnMaterials();
    bool ownsMaterials_ = false;
};

}  // namespace ww
