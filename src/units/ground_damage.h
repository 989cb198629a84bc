#pragma once
// The spike trap: every timeGap seconds of game time, while the battle is
// building or playing, each enemy standing in its trigger volume takes one
// blow of `damage`. Each enemy listed at a pass wears the trap by one blow,
// an enemy that died there since the last pass included; after the tuning
// value SpikesMaxDamage blows the trap is destroyed (at the end of the frame,
// so the rest of that pass is still dealt). A pause freezes it until the
// battle is PLAYING again.
//
// Enemies are pooled: one killed or sent home while standing in the trap
// leaves its volume without an exit report, and may be started again
// elsewhere before the next pass. The list therefore holds generational
// references, and a pass drops (without a blow or wear) an enemy whose
// object is gone, inactive, or no longer overlapping the trap.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Collider;
class Enemy;

class GroundDamage : public Component {
public:
    static inline float timeGap = 0.5f;  // seconds of game time between two passes
    static constexpr float kDefaultTimeGap = 0.5f;

    float damage = 1;  // per blow (template value)

    const std::vector<Ref<Enemy>>& enemiesInsideList() const { return enemiesInside; }
    float damageDealt() const { return damageCount; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine DamageRoutine();
    void DealPass();
    // The listed enemy still stands in the trap (alive or not).
    bool StillInside(const Enemy& enemy) const;
    void Remove(const Ref<Enemy>& enemy);

    std::vector<Ref<Enemy>> enemiesInside;
    float damageCount = 0;
    float counter = 0;
};

}  // namespace ww
