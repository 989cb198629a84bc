#pragma once
// A box or cylinder that carves the navigation mesh while it is enabled and
// `carving` is set. Its footprint follows its transform; a move of more than
// carvingMoveThreshold re-carves. Changes are carved at the navigation update
// of the next frame and are complete when that frame ends.
#include "platform/engine/component.h"
#include "platform/navigation/nav_types.h"

namespace ww {

class NavigationSystem;

class NavMeshObstacle : public Component {
public:
    enum class Shape { Box, Cylinder };

    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};  // local; the box or cylinder's middle
    Vec3 size{1, 1, 1};    // box, local
    float radius = 0.5f;   // cylinder, local
    float height = 2.0f;   // cylinder, local
    bool carving = true;
    float carvingMoveThreshold = 0.1f;

    // The footprint in the world as the transform places it now.
    NavObstacleShape WorldShape() const;
    // True once the current footprint is carved into the mesh.
    bool isCarved() const;

    void OnEnable() override;
    void OnDisable() override;

    // Called by the navigation system at the end of every frame.
    void SyncCarving(NavigationSystem& system);

private:
    NavHandle handle_;
    NavObstacleShape carved_;
};

}  // namespace ww
