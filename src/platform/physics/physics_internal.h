#pragma once
// What the physics world keeps per collider, shared by the world, the
// queries and the components. Not for game code.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/physics.h"

namespace ww {

enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic };

// The scaled dimensions a Bullet shape was built from; a change rebuilds it.
struct ShapeDims {
    int type = -1;
    Vec3 a{0, 0, 0};  // box: half extents; sphere: radius in x; capsule: radius, half length, axis
    bool operator==(const ShapeDims&) const = default;
};

struct BodyProxy {
    Collider* collider = nullptr;              // valid while registered
    const CapsuleCollider* capsule = nullptr;  // the same collider when it is a capsule
    GameObject* gameObject = nullptr;
    std::uint32_t serial = 0;  // unique per registration: names pairs across steps
    std::size_t index = 0;     // position in the world's list
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    WorldShape world;              // exact shape as of the last sync
    Collider::ShapeFields fields;  // the collider's fields it was made from
    ShapeDims dims;
    Ref<Rigidbody> rigidbody;  // the attached one, resolved when bodies change
    BodyKind kind = BodyKind::Static;
    bool moved = false;    // a static collider that code moved: kinematic from now on
    bool primary = false;  // the body collider of a simulated Rigidbody
    bool trigger = false;
    bool movedSinceStep = false;  // placed anew since the last step's sync
    int layer = 0;
    // The transform as last synced or written back, to notice code moving it.
    Vec3 lastPosition{0, 0, 0};
    Quat lastRotation{1, 0, 0, 0};
    Vec3 lastScale{1, 1, 1};
    Vec3 preStepVelocity{0, 0, 0};
    float lastMass = -1;
    // Its pairs, so that leaving the world costs its own pairs only: the
    // broadphase partners, and its entries in the two pair tables (trigger
    // overlaps, touching solids). They keep their room once grown.
    std::vector<btBroadphaseProxy*> broadphasePartners;
    std::vector<std::uint32_t> tablePairs[2];
};

inline BodyProxy* ProxyOf(const btCollisionObject* object) {
    return static_cast<BodyProxy*>(object->getUserPointer());
}

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// One callback to deliver once the step is over.
struct PendingCallback {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> self, other;
    Vec3 relativeVelocity{0, 0, 0};
    // The callback's contact points: this many from `firstContact` in the
    // world's contactPoints.
    std::uint32_t firstContact = 0, contactCount = 0;
};

// Bullet's pair cache with every proxy's pairs listed under it: taking a body
// out of the world (which refiling it as another kind does too) costs its own
// pairs, where the plain cache walks every pair in the world. The lists live
// in the bodies' proxies and allocate nothing once they have grown.
class IndexedPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    std::size_t PairsOf(btBroadphaseProxy* proxy) const;
};

// Pairs of colliders, each listed under both colliders' proxies: a step's
// bookkeeping costs the pairs that overlap in it, and forgetting one collider
// costs that collider's pairs. Entries live in a pool that keeps its room, so
// pairs beginning and ending allocate nothing once the pool has grown.
class PairTable {
public:
    // `list` picks which of a proxy's tablePairs lists this table uses.
    explicit PairTable(int list) : list_(list) {}

    struct Entry {
        Ref<Collider> a, b;
        BodyProxy* low = nullptr;   // the proxy with the smaller serial
        BodyProxy* high = nullptr;  // the other one
        std::uint32_t first = 0;    // the serial of a
        std::uint64_t stamp = 0;    // the step that last saw the pair
        bool live = false;
    };

    // A step of detection: Touch the pairs it sees, then DropUnseen the rest.
    void BeginStep() { ++step_; }
    // The pair's entry, made when it is new (then second is true), marked as
    // seen in this step. The pointer is good until the next Touch.
    std::pair<Entry*, bool> Touch(BodyProxy& x, BodyProxy& y);
    // Drops every pair this step did not see, handing each to gone(entry) first.
    template <class Gone>
    void DropUnseen(Gone gone) {
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.live || e.stamp == step_) continue;
            gone(static_cast<const Entry&>(e));
            Drop(i);
        }
    }
    // Drops the proxy's pairs without telling anyone.
    void Forget(BodyProxy& proxy);
    bool Contains(const BodyProxy& x, const BodyProxy& y) const;
    std::size_t size() const { return entries_.size() - free_.size(); }

private:
    std::uint32_t Find(const BodyProxy& x, const BodyProxy& y) const;
    void Drop(std::uint32_t index);

    int list_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::uint64_t step_ = 0;
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner);
    ~Impl() override;

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    // The collider's parked proxy, taken off the parked list (its body and
    // shape kept, every other field as a new proxy's).
    std::unique_ptr<BodyProxy> Unpark(Collider& collider);
    // Frees the parked proxy of a collider that is going away.
    void Discard(Collider& collider);
    void ResolveBodies();
    // `forStep`: the sync right before a step (else one for queries).
    void SyncAll(bool forStep);
    void SyncProxy(BodyProxy& p, bool forStep);
    void SettleKinematic(BodyProxy& p);
    void ApplyRigidbodyInputs(BodyProxy& p, bool teleported);
    void IntegrateLooseBodies(float dt);
    void WriteBack();
    void DetectTriggers(std::vector<PendingCallback>& out);
    void DetectContacts(std::vector<PendingCallback>& out);
    void Dispatch();
    void CollectListeners(Collider& c);
    void RebuildShape(BodyProxy& p);
    void Configure(BodyProxy& p, BodyKind kind);
    BodyKind KindOf(const BodyProxy& p) const;
    Vec3 VelocityOf(const BodyProxy& p) const;
    void ForgetPairsOf(BodyProxy& p);

    PhysicsWorld& owner;
    // Bullet's parts in the order they are built; members die in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<IndexedPairCache> pairCache;  // the broadphase's; outlives it
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<BodyProxy>> proxies;
    // Proxies of colliders out of the world; a proxy's index is its place here.
    std::vector<std::unique_ptr<BodyProxy>> parked;
    std::vector<Ref<Rigidbody>> rigidbodies;
    bool bodiesDirty = false;  // a Rigidbody came or went: attachments are resolved again
    bool matrixDirty = false;  // the collision matrix changed: every pair is found again
    std::uint32_t nextSerial = 1;
    // Overlapping trigger pairs and touching solid pairs.
    PairTable triggerPairs{0}, touchingPairs{1};
    // A step's callbacks and one callback's listeners, kept so that their
    // room is reused step after step.
    std::vector<PendingCallback> callbacks;
    std::vector<Ref<Component>> listeners;
    // The contact points of a step's callbacks, and the list a Collision
    // borrows while its handlers run.
    std::vector<ContactPoint> contactPoints, collisionContacts;
};

}  // namespace ww
