#pragma once
// An enemy unit. Only the operations the battle controller calls exist so far;
// TODO(units): targeting, re-planning and death come with the enemy behaviour.
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "units/basic_ai.h"

namespace ww {

class TargetAreas;

class Enemy : public BasicAI {
public:
    // The waypoint area the enemy walks through next, and the point in it.
    Ref<TargetAreas> targetArea;
    Vec3 targetAreaPositon{0, 0, 0};
    bool isRetarded = false;  // has passed an area: prefers walls from now on

    // TODO(units): the payout and leaving the battle come with the enemy behaviour.
    void Die(bool earnCoins) override { BasicAI::Die(earnCoins); }
    void DesativarInimigo() {}  // TODO(units): leaving without payout comes later
    void SetState_Idle() {}     // TODO(units): standing still comes later
    void CalculateState(bool /*checkIfIsStuck*/) {}  // TODO(units): re-planning comes later
    // TODO(units): Whether the current target is the village; target tracking comes later.
    virtual bool IsGoingToVillage() const { return false; }
};

}  // namespace ww
