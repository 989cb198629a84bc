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
    // How many touching areas an entry may pass an enemy through at once
    // (the chain could loop in a damaged map).
    static constexpr int kMaxHops = 8;

    Ref<TargetAreas> nextArea;  // none on the last area
    NavMeshPath path;           // from the fork that leads here
    float distance = 0;         // that path's length as last measured

    Vec3 GetRandomDestination() const;
    // The body's bounds overlap this area's (seen from above; a turned area
    // counts with its bounding box).
    bool Holds(const Collider& body) const;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    BoxCollider* _col = nullptr;
};

// Puts a waypoint or fork object on its layer, makes its box a trigger and
// sets it down on the navigation mesh.
void AutoAjustSettings(Component& area);

}  // namespace ww
