// The collider and rigid-body components: their shapes in world space and
// their entry into and exit from the world.
#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace ww {
namespace {
// Absolute values, so a mirrored (negative) scale still counts by its size.
float MaxOf(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}
}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // A collider that never entered a world has neither proxy and leaves the world alone.
    if (!proxy_ && !parked_) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
        // The order matters: Discard frees a parked proxy, and a live one becomes parked only
        // through Unregister.
        world->Unregister(this);  // parks it
        world->Discard(this);
    }
    proxy_ = nullptr;
    parked_ = nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}

void Collider::OnDisable() {
    // Find rather than Get, since Get would add a new world to an engine that has none, just to
    // leave it.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

int Collider::layer() const {
    return gameObject()->layer();
}

WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    return ShapeAt(t.position(), t.rotation(), t.lossyScale());
}

Aabb Collider::bounds() const {
    return proxy_ ? proxy_->world.bounds() : worldShape().bounds();
}

WorldShape BoxCollider::ShapeAt(const Vec3& position, const Quat& rotation,
                                const Vec3& scale) const {
    // The offset is scaled before it is rotated, as scale acts along the object's own axes. The
    // absolute value keeps half extents non-negative: size 2 at scale -3 gives 3.
    return WorldShape::Box(position + rotation * (center * scale), rotation,
                           glm::abs(size * scale) * 0.5f);
}

WorldShape SphereCollider::ShapeAt(const Vec3& position, const Quat& rotation,
                                   const Vec3& scale) const {
    // A sphere cannot stretch into an ellipsoid, so the largest axis scale wins: radius 0.5 at
    // scale (1, -3, 2) gives 1.5.
    float s = std::max(MaxOf(scale.x, scale.y), std::abs(scale.z));
    return WorldShape::Sphere(position + rotation * (center * scale), std::abs(radius) * s);
}

WorldShape CapsuleCollider::ShapeAt(const Vec3& position, const Quat& rotation,
                                    const Vec3& scale) const {
    // An out-of-range direction falls back to y, which also keeps the indexing below within 0..2.
    const int axis = (direction >= 0 && direction <= 2) ? direction : 1;
    // The radius scales with the two axes across the capsule; for y (1) these are z (2) and x (0).
    const float r = std::abs(radius) * MaxOf(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float h = std::abs(height * scale[axis]);
    // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. When the caps
    // alone exceed the height this is 0, both ends meet at the centre and the shape is a ball of
    // radius r.
    const float half = std::max(0.0f, h * 0.5f - r);
    Vec3 unit{0, 0, 0};
    unit[axis] = 1;
    const Vec3 c = position + rotation * (center * scale);
    const Vec3 along = rotation * unit * half;
    return WorldShape::Capsule(c - along, c + along, r);
}

Collider::ShapeFields BoxCollider::Fields() const {
    return {{center.x, center.y, center.z, size.x, size.y, size.z, 0}};
}

Collider::ShapeFields SphereCollider::Fields() const {
    return {{center.x, center.y, center.z, radius, 0, 0, 0}};
}

Collider::ShapeFields CapsuleCollider::Fields() const {
    // The direction is stored as given, before ShapeAt's fallback to y.
    return {{center.x, center.y, center.z, radius, height, float(direction), 0}};
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->UnregisterRigidbody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().RegisterRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->UnregisterRigidbody(this);
}

// Only accumulates, so several calls before a step add up. A mass of zero or less counts as 1,
// which keeps the impulse division finite.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    const float m = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by mass to share the force sum: 3 m/s² on mass 2 adds 6 newtons.
            pendingForce_ += force * m;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on mass 2 adds 5 m/s.
            pendingVelocity_ += force / m;
            break;
        case ForceMode::VelocityChange:
            pendingVelocity_ += force;
            break;
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    // Writes the transform at once; the physics body follows when the world next syncs.
    transform().SetPosition(position);
}
void Rigidbody::MoveRotation(const Quat& rotation) {
    transform().SetRotation(rotation);
}

// ---------------------------------------------------------------- RaycastHit

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    // Also null for a hit collider with no Rigidbody on its object or parents.
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace ww
