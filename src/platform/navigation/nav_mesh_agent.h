#pragma once
// An object that walks the navigation mesh. Enabling it places it on the mesh
// at its transform; each frame the navigation update moves it along its path
// and writes its position (and facing) to the transform. Paths are planned
// when the destination is set, so there is never a pending path.
#include "platform/engine/component.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_types.h"

namespace ww {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float baseOffset = 0.0f;  // the transform sits this high above the mesh
    bool isStopped = false;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;

    // Plans a path now; false when the agent is off the mesh or the goal has
    // no mesh anywhere near it.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const;
    Vec3 velocity() const;
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    bool isOnNavMesh() const;
    Vec3 nextPosition() const;  // where the simulation has the agent
    // Moves the agent to the mesh point nearest `position`, keeping its goal.
    bool Warp(const Vec3& position);
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

    // Used by the navigation system each frame.
    void PushParams();
    void ApplySimulation(const Vec3& position, float yawDegrees);
    NavHandle handle() const { return handle_; }

private:
    NavHandle handle_;
};

}  // namespace ww
