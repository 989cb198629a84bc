#pragma once
// The physics layer: colliders, rigid bodies, layers with a collision matrix,
// contact and trigger callbacks, ray and sphere queries. Bullet simulates and
// keeps the broadphase trees; the exact closed-form tests of shapes.h decide
// every query and every trigger overlap.
//
// Body kinds
// - A collider with no Rigidbody is static. Once code moves it (its transform
//   differs from the one last synced) it counts as kinematic from then on:
//   objects moved by code are kinematic.
// - A collider under a kinematic Rigidbody is kinematic: it follows its
//   transform, which is synced before every step.
// - A non-kinematic Rigidbody is simulated by Bullet through its first
//   non-trigger collider on the same object (its "body collider"); other
//   colliders under it follow the transform written back after the step.
//   A non-kinematic Rigidbody without a body collider is integrated here
//   (gravity and velocity only).
//
// Step (each fixed step, 0.02 s of game time, so it follows Time::timeScale):
// sync static/kinematic colliders from their transforms -> one Bullet step ->
// dynamic bodies written back to their transforms -> callbacks. Only what
// moved is synced and refitted: a kinematic body that stood still since the
// last step sleeps in Bullet (velocity zero) until code moves it again. A
// steady step allocates nothing.
//
// Callbacks go to every component of the collider's object (and of its
// Rigidbody's object when that is another one), enabled or not, as the
// engine always did:
// - OnTriggerEnter / OnTriggerExit(Collider& other): a trigger and another
//   collider whose shapes overlap, when at least one of them is not static.
//   Each is delivered exactly once per overlap, in the step where the overlap
//   starts or ends. A collider that is disabled, deactivated or destroyed
//   while inside a trigger leaves silently: neither side gets OnTriggerExit.
// - OnCollisionEnter(Collision&): two solid colliders begin touching and at
//   least one is dynamic (kinematic and static solids pass through each other
//   without reports).
// Handlers may destroy or deactivate any object, this one included: the
// remaining callbacks of a collider that left the world are dropped.
//
// Queries read the colliders as placed at the last step (or the last
// Physics::SyncTransforms()); a collider placed in the world sees its
// transform at that moment. A ray starting inside a shape does not hit it.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/physics/shapes.h"

class btDiscreteDynamicsWorld;

namespace ww {

class Rigidbody;
class PhysicsWorld;
struct BodyProxy;

constexpr int kLayerCount = 32;
constexpr int LayerBit(int layer) {
    return int(1u << unsigned(layer));
}

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Which axes a Rigidbody may not move along or turn about (flags, combined with |).
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// ---------------------------------------------------------------- colliders

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // in the object's local space

    // The Rigidbody on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const;
    // World bounds of the shape as the world last placed it (or, outside the
    // world, as the transform places it now).
    Aabb bounds() const;
    // The exact shape in world space, from the current transform.
    WorldShape worldShape() const;
    int layer() const;
    bool inWorld() const { return proxy_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // The fields the shape is made from, so that the world can tell a collider
    // that code changed from one that stayed as it was.
    struct ShapeFields {
        float values[7] = {};
        bool operator==(const ShapeFields&) const = default;
    };

protected:
    // The shape in world space for a given world placement and scale.
    virtual WorldShape ShapeAt(const Vec3& position, const Quat& rotation,
                               const Vec3& scale) const = 0;
    virtual ShapeFields Fields() const = 0;

private:
    friend class PhysicsWorld;
    friend struct BodyProxy;
    BodyProxy* proxy_ = nullptr;
    // While the collider is out of the world (disabled or deactivated), the
    // world keeps its last proxy here so that coming back (a pooled arrow
    // shot again) reuses its body, shape and pair lists.
    BodyProxy* parked_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

protected:
    WorldShape ShapeAt(const Vec3& position, const Quat& rotation,
                       const Vec3& scale) const override;
    ShapeFields Fields() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    WorldShape ShapeAt(const Vec3& position, const Quat& rotation,
                       const Vec3& scale) const override;
    ShapeFields Fields() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // the axis it runs along: 0 = x, 1 = y, 2 = z

protected:
    WorldShape ShapeAt(const Vec3& position, const Quat& rotation,
                       const Vec3& scale) const override;
    ShapeFields Fields() const override;
};

// ---------------------------------------------------------------- rigid bodies

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    // Written after every step for a simulated body; set it to change the motion.
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};  // radians per second, world axes

    // Applied at the next step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Places the body (a kinematic one moves there in the next step).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 pendingForce_{0, 0, 0};     // newtons, for one step
    Vec3 pendingVelocity_{0, 0, 0};  // metres per second, at once
    Vec3 writtenVelocity_{0, 0, 0};
    Vec3 writtenAngularVelocity_{0, 0, 0};
    bool simulatedByBullet_ = false;  // it has a body collider
};

// ---------------------------------------------------------------- results

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};  // points from the other collider towards this one
    float separation = 0;  // negative while they interpenetrate
};

// What OnCollisionEnter receives: everything is about the other object, seen
// from the one whose handler runs.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 relativeVelocity{0, 0, 0};  // this object's velocity minus the other's, before impact
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

// ---------------------------------------------------------------- queries and settings

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = LayerBit(2);
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on `layerMask` along the ray. `direction` need not be
    // normalised; a zero direction hits nothing.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders whose shapes touch the ball.
    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results`, cleared first, so that a caller keeping its
    // buffer asks nothing of the heap once the buffer has grown. Returns the count.
    static int OverlapSphereNonAlloc(
        const Vec3& center, float radius, std::vector<Collider*>& results,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The collision matrix: colliders on ignored layer pairs neither collide
    // nor trigger each other. Queries are not affected.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static Vec3 gravity();
    static void SetGravity(const Vec3& gravity);
    // Whether queries hit triggers when they say UseGlobal (true by default).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Places every collider where its transform is now, for queries made
    // before the next step.
    static void SyncTransforms();
};

// ---------------------------------------------------------------- the world

// The engine system that owns the Bullet world. Settings live here, so each
// engine (each test) starts from the defaults.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, added to it when missing.
    static PhysicsWorld& Get();
    // The current engine's world, or null (never creates one).
    static PhysicsWorld* Find();

    void OnFixedStep(float fixedDeltaTime) override;

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool LayersCollide(int layer1, int layer2) const;
    Vec3 gravity = {0, -9.81f, 0};
    bool queriesHitTriggers = true;

    void SyncTransforms();
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers) const;
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers) const;
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers) const;
    void OverlapSphere(const Vec3& center, float radius, int layerMask,
                       QueryTriggerInteraction triggers, std::vector<Collider*>& found) const;

    int stepCount() const { return stepCount_; }
    std::size_t colliderCount() const;
    btDiscreteDynamicsWorld& bulletWorld();

    // Used by the components.
    void Register(Collider* collider);
    void Unregister(Collider* collider);  // out of the world, its proxy parked
    void Discard(Collider* collider);     // frees the parked proxy of a dying collider
    void RegisterRigidbody(Rigidbody* body);
    void UnregisterRigidbody(Rigidbody* body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint32_t ignoreMatrix_[kLayerCount] = {};  // bit b of row a: a and b ignore each other
    int stepCount_ = 0;
};

}  // namespace ww
