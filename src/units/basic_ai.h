#pragma once
// Base of every unit that walks on the navigation mesh (enemies, the hero).
// Only the operations the battle controller calls exist so far; the unit's
// TODO(units): life, agent and animation come with the unit core.
#include "platform/engine/component.h"

namespace ww {

class BasicAI : public Component {
public:
    enum AI_STATE { RUNNING = 0, IDLE = 1, ATTACKING = 2 };

    virtual void Die(bool /*earnCoins*/) {}  // TODO(units): death handling comes with the unit core
    void StopAgent() {}      // TODO(units): freezing the agent comes with the unit core
    void ContinueAgent() {}  // TODO(units): releasing the agent comes with the unit core
    void ZeroVelocity() {}   // has no effect by design
};

}  // namespace ww
