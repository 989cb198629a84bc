/*
 * Ties a component to its agent in the crowd through a handle: enabling adds the agent, disabling
 * removes it, and the calls in between look the crowd up afresh and give a neutral answer when
 * there is none. The public fields reach the crowd through PushParams, and ApplySimulation brings
 * the simulated position and facing back to the transform.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/navigation/navigation_system.h"

namespace ww {

namespace {
NavCrowd* CrowdOf(NavHandle h) {
    if (!h) return nullptr;
    NavigationSystem* system = NavigationSystem::Find();
    return system ? &system->crowd() : nullptr;
}
}  // namespace

void NavMeshAgent::OnEnable() {
    NavigationSystem& system = NavigationSystem::Get();
    // Yaw 0 faces +z and 90 faces +x: a forward of (1, 0, 0) gives atan2(1, 0), which is 90
    // degrees.
    const Vec3 forward = transform().rotation() * kForward;
    const float yaw = std::atan2(forward.x, forward.z) * 57.2957795f;
    handle_ =
        system.crowd().Add(transform().position() - Vec3{0, baseOffset, 0}, NavAgentParams{}, yaw);
    system.RegisterAgent(this, handle_);
    // Add was given default parameters, so the component's own fields must follow at once.
    PushParams();
}

void NavMeshAgent::OnDisable() {
    // The system may already be gone; then only the handle is left to clear.
    if (NavigationSystem* system = NavigationSystem::Find()) {
        system->UnregisterAgent(handle_);
        system->crowd().Remove(handle_);
    }
    handle_ = {};
}

void NavMeshAgent::PushParams() {
    NavCrowd* crowd = CrowdOf(handle_);
    NavAgentParams* p = crowd ? crowd->params(handle_) : nullptr;
    if (!p) return;
    p->speed = speed;
    p->acceleration = acceleration;
    p->angularSpeed = angularSpeed;
    p->stoppingDistance = stoppingDistance;
    p->radius = radius;
    p->stopped = isStopped;
    p->autoBraking = autoBraking;
    p->areaMask = areaMask;
}

void NavMeshAgent::ApplySimulation(const Vec3& position, float yawDegrees) {
    if (updatePosition) transform().SetPosition(position + Vec3{0, baseOffset, 0});
    if (updateRotation) transform().SetRotation(AngleAxis(yawDegrees, kUp));
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    NavCrowd* crowd = CrowdOf(handle_);
    if (!crowd) return false;
    // Fields changed since the last push must hold for the path planned now.
    PushParams();
    return crowd->SetDestination(handle_, target);
}

Vec3 NavMeshAgent::destination() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd ? crowd->destination(handle_) : transform().position();
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd ? crowd->velocity(handle_) : Vec3{0, 0, 0};
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd ? crowd->RemainingDistance(handle_) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd && crowd->hasPath(handle_);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd ? crowd->pathStatus(handle_) : NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::isOnNavMesh() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd && crowd->onMesh(handle_);
}

Vec3 NavMeshAgent::nextPosition() const {
    NavCrowd* crowd = CrowdOf(handle_);
    return crowd ? crowd->position(handle_) : transform().position();
}

bool NavMeshAgent::Warp(const Vec3& position) {
    NavCrowd* crowd = CrowdOf(handle_);
    if (!crowd || !crowd->Warp(handle_, position)) return false;
    // The position is read back because the crowd may have moved it onto the mesh, and the
    // transform follows without waiting for the next update.
    ApplySimulation(crowd->position(handle_), crowd->yawDegrees(handle_));
    return true;
}

void NavMeshAgent::ResetPath() {
    if (NavCrowd* crowd = CrowdOf(handle_)) crowd->ResetPath(handle_);
}

}  // namespace ww
