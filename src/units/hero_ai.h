#pragma once
// The hero unit. It has a unit's life, agent and pause handling (BasicAI) but
// no behaviour of its own: nothing lists it among the battle's heroes or
// starts a decision routine for it, so a hero in a scene stands idle.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "units/basic_ai.h"

namespace ww {

class Enemy;

class HeroAI : public BasicAI {
public:
    Ref<Enemy> targetEnemy;
    float minAttackDistance = 5;

    // The battle has enemies on the field.
    bool hasAnyEnemyInMap() const;
    // The battle controller's enemies (empty without a controller).
    const std::vector<Enemy*>& enemies() const;

    // Heroes take no decisions: both leave the hero as it is.
    void CalculateState(bool checkIfIsStuck);
    bool FindNewTarget();

private:
    // Kept for the movement checks a hero would make; nothing reads it.
    [[maybe_unused]] Vec3 lastUpdatePosistion{0, 0, 0};
};

}  // namespace ww
