/*
 * Runs the archer's fight step each frame: count the reload, keep or find a target, turn towards
 * its predicted position and fire once the timer has run out.
 */
#include "defenders/archer.h"

#include "defenders/arrow.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {

void Archer::Start() {
    StartTroop();
}

void Archer::LateUpdate() {
    if (!CanUpdate()) return;
    CountTime();
    // Searching only when the last target fails keeps the archer on one enemy instead of switching
    // every frame.
    if (!CanAttackLastTarget()) currentTarget = FindNearestTarget();
    Enemy* target = currentTarget.get();
    if (!target) return;

    // Lead the target by the arrow's fall time.
    const float fallTime = GetProjectileFallTime(target->transform().position());
    const Vec3 aim = GetTargetFuturePosition(fallTime);
    if (!CanSee(aim)) {
        currentTarget.reset();  // searched for again next frame
        return;
    }
    LookAtCurrentTargetNextPosition(fallTime);
    if (timeCounter > 0) return;  // still reloading

    PoolingSystem* pool = PoolingSystem::instance;
    GameObject* object = pool ? pool->InstantiateArrow() : nullptr;
    if (!object) return;
    currentArrow = object;
    if (Arrow* arrow = object->GetComponent<Arrow>())
        arrow->ReleaseArrow(showTail, shotDamage(), GetProjectileSpawnSpeed(aim), SightOrigin(),
                            aim, projectileGravityMultiplier);
    // Reached only after an arrow was taken from the pool; without one the archer stays ready and
    // tries again next frame.
    timeCounter = baseReoladTime;
}

}  // namespace ww
