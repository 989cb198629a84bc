#pragma once
// A waypoint volume on the battlefield: an enemy entering it is sent on to a
// random point of the next area; the last area sets the enemy free to pick
// its own targets.
#include "common/physics_layers.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/navigation/navigation.h"

namespace ww {

class BoxCollider;
class Collider;

class TargetAreas : public Component {
public:
    // Destinations keep clear of the area's edges by these margins.
    static constexpr float kMinSideMargin = 2;
    static constexpr float kMaxSideMargin = 1;

    Ref<TargetAreas> nextArea;  // none on the last area
    NavMeshPath path;           // from the fork that leads here
    float distance = 0;         // that path's length as last measured

    Vec3 GetRandomDestination() const;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    BoxCollider* _col = nullptr;
};

// Puts a waypoint or fork object on its layer, makes its box a trigger and
// sets it down on the navigation mesh.
void AutoAjustSettings(Component& area);

}  // namespace ww
