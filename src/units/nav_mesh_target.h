#pragma once
// Something an enemy can walk to and hit: the village, a wall section, a
// placed stone or scarecrow, another enemy. Each kind says whether it is worth
// walking to now, whether the spawn side can reach it, and forwards blows to
// the component that really holds its life. Only the kinds are put on objects.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace ww {

class NavMeshTarget : public Component {
public:
    enum TYPE { HERO = 0, ENEMY = 1, WALL = 2, VILLAGE = 3, SCARECROW = 4, STONE = 5 };

    // Reachability is first tested this long after the scene loads (the
    // carving of the walls has settled by then), and then this many frames
    // after it is asked for.
    static constexpr float kSettleSeconds = 2;
    static constexpr int kFramesBeforeReachTest = 3;

    TYPE tipo = HERO;
    bool canReach = true;

    Vec3 position() const;

    virtual bool IsValid() { return true; }
    virtual bool CanAttack();
    virtual bool IsLowLife();
    // True when the blow destroyed the target.
    virtual bool ReciveDamage(float amount);
    virtual void AddToList();
    virtual void RemoveFromList();

    // Refreshes canReach a few frames from now.
    void CheckCanReach();

    void Start() override;

private:
    static Routine CheckCanReachRoutine(Ref<NavMeshTarget> self, bool waitForSettle);
};

}  // namespace ww
