#pragma once
// A one-shot effect that switches its own object off once its particle
// bursts are over, so that a pool of effects sees it idle again. Every time
// the object is activated the bursts play from the start and the clock starts
// again; the clock is game time, so it follows the battle speed.
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ww {

class SelfEndingEffect : public Component {
public:
    // Seconds of game time the effect shows: the longest duration among the
    // particle systems of its object and children. None when one of them
    // loops (such an effect plays until something else switches it off); 0
    // when there are none.
    std::optional<float> Lifetime() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine EndAfter(float seconds);
};

}  // namespace ww
