#pragma once
// An enemy unit. Only the operations the battle controller calls exist so far;
// targeting, re-planning and death come with the enemy behaviour.
#include "units/basic_ai.h"

namespace ww {

class Enemy : public BasicAI {
public:
    void Die(bool /*earnCoins*/) override {}         // death and payout come later
    void SetState_Idle() {}                          // standing still comes later
    void CalculateState(bool /*checkIfIsStuck*/) {}  // re-planning comes later
    // Whether the current target is the village; target tracking comes later.
    virtual bool IsGoingToVillage() const { return false; }
};

}  // namespace ww
