#pragma once
// Answers whether a unit can walk between two points, and keeps the standing
// answer the enemies' decisions rest on: is the road from the spawn side to
// the village open? The road is recomputed when a wall breaks or a stone goes.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/navigation/navigation.h"

namespace ww {

class NavMeshPathChecker : public Component {
public:
    static inline NavMeshPathChecker* instance = nullptr;
    // Farthest a point may lie from the mesh and still be looked up.
    static constexpr float kSearchDistance = 50;
    // A goal this close to the mesh counts as reached by a partial path.
    static constexpr float kOnMeshTolerance = 2;

    Ref<GameObject> startPos;  // a point on the enemies' spawn side
    Ref<GameObject> fianl;     // kept for scene data; nothing reads it
    static inline NavMeshPath pathToVillage;

    static bool freeWayToVillage() {
        return pathToVillage.status == NavMeshPathStatus::PathComplete;
    }

    static bool CanReachDestination(Vec3 startPos, Vec3 finalPos);
    static bool CanReachDestination(Vec3 finalPos);

    // Recomputes the road two frames from now (carving has settled by then).
    void CheckPath();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine StartChecking();
    Routine RecalculateRoad();

    Subscription<> wallDestroyed_;
};

}  // namespace ww
