// The physics world: colliders in and out of Bullet, the fixed step, and the
// trigger and contact callbacks derived after it.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace ww {
namespace {

// Contact points further apart than this do not count as touching (Bullet
// keeps points a little beyond contact in its manifolds).
constexpr float kTouchDistance = 0.01f;
constexpr float kMinimumExtent = 1e-4f;
constexpr std::size_t kPairsReserved = 4;
constexpr float kBoxLead = 1.0f;  // of a moving body's half extents
// Set in every proxy's filter mask except those of solids that never move by
// simulation (static and kinematic ones): two of those never pair, which the
// filter can tell from the broadphase proxies alone.
constexpr int kPairsWithAnything = 1 << 30;

BodyProxy* OwnerOf(const btBroadphaseProxy* proxy) {
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bullet's narrow phase only for solid pairs with something to simulate:
// triggers are decided by the exact shape tests instead.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const BodyProxy* a = OwnerOf(pair.m_pProxy0);
    const BodyProxy* b = OwnerOf(pair.m_pProxy1);
    if (a->trigger || b->trigger) return;
    if (a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

ShapeDims DimsOf(const CapsuleCollider* capsule, const WorldShape& w) {
    ShapeDims d;
    d.type = int(w.type);
    switch (w.type) {
        case WorldShape::Type::Box:
            d.a = w.halfExtents;
            break;
        case WorldShape::Type::Sphere:
            d.a = {w.radius, 0, 0};
            break;
        case WorldShape::Type::Capsule: {
            int axis = capsule && capsule->direction >= 0 && capsule->direction <= 2
                           ? capsule->direction
                           : 1;
            d.a = {w.radius, w.halfLength, float(axis)};
            break;
        }
    }
    return d;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& d) {
    switch (WorldShape::Type(d.type)) {
        case WorldShape::Type::Box:
            return std::make_unique<btBoxShape>(ToBt(glm::max(d.a, Vec3(kMinimumExtent))));
        case WorldShape::Type::Sphere:
            return std::make_unique<btSphereShape>(std::max(d.a.x, kMinimumExtent));
        case WorldShape::Type::Capsule: {
            float r = std::max(d.a.x, kMinimumExtent), h = 2 * d.a.y;
            if (d.a.z == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d.a.z == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMinimumExtent);
}

// The body sits at the shape's centre, turned as the object is.
btTransform BodyTransform(const WorldShape& w, const Quat& rotation) {
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(w.center));
}

Vec3 AxisFactors(int constraints, int firstFlag) {
    return {(constraints & firstFlag) ? 0.0f : 1.0f, (constraints & (firstFlag << 1)) ? 0.0f : 1.0f,
            (constraints & (firstFlag << 2)) ? 0.0f : 1.0f};
}

}  // namespace

// ---------------------------------------------------------------- pair indexes

namespace {
// Removes one `value` from an unordered list; false when it was not there.
template <typename T>
bool EraseOne(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
}
}  // namespace

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) {
    // The cache hands back a pair it already has; only a new one is listed.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair && getNumOverlappingPairs() > before) {
        OwnerOf(proxy0)->broadphasePartners.push_back(proxy1);
        OwnerOf(proxy1)->broadphasePartners.push_back(proxy0);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    EraseOne(OwnerOf(proxy0)->broadphasePartners, proxy1);
    EraseOne(OwnerOf(proxy1)->broadphasePartners, proxy0);
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    // Each removal takes the partner off this list, so the list runs down.
    std::vector<btBroadphaseProxy*>& partners = OwnerOf(proxy)->broadphasePartners;
    while (!partners.empty()) removeOverlappingPair(proxy, partners.back(), dispatcher);
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    for (btBroadphaseProxy* other : OwnerOf(proxy)->broadphasePartners)
        if (btBroadphasePair* pair = findPair(proxy, other))
            cleanOverlappingPair(*pair, dispatcher);
}

std::size_t IndexedPairCache::PairsOf(btBroadphaseProxy* proxy) const {
    return OwnerOf(proxy)->broadphasePartners.size();
}

// The entry of the pair, searched in the shorter of the two proxies' lists.
std::uint32_t PairTable::Find(const BodyProxy& x, const BodyProxy& y) const {
    const bool fromX = x.tablePairs[list_].size() <= y.tablePairs[list_].size();
    const BodyProxy& self = fromX ? x : y;
    const BodyProxy* other = fromX ? &y : &x;
    for (std::uint32_t index : self.tablePairs[list_]) {
        const Entry& e = entries_[index];
        if (e.low == other || e.high == other) return index;
    }
    return UINT32_MAX;
}

std::pair<PairTable::Entry*, bool> PairTable::Touch(BodyProxy& x, BodyProxy& y) {
    std::uint32_t index = Find(x, y);
    const bool fresh = index == UINT32_MAX;
    if (fresh) {
        if (free_.empty()) {
            index = std::uint32_t(entries_.size());
            entries_.emplace_back();
        } else {
            index = free_.back();
            free_.pop_back();
        }
        Entry& e = entries_[index];
        e = Entry{};
        e.live = true;
        e.low = x.serial < y.serial ? &x : &y;
        e.high = x.serial < y.serial ? &y : &x;
        x.tablePairs[list_].push_back(index);
        y.tablePairs[list_].push_back(index);
    }
    Entry& e = entries_[index];
    e.stamp = step_;
    return {&e, fresh};
}

void PairTable::Drop(std::uint32_t index) {
    Entry& e = entries_[index];
    EraseOne(e.low->tablePairs[list_], index);
    EraseOne(e.high->tablePairs[list_], index);
    e = Entry{};
    free_.push_back(index);
}

void PairTable::Forget(BodyProxy& proxy) {
    std::vector<std::uint32_t>& mine = proxy.tablePairs[list_];
    while (!mine.empty()) Drop(mine.back());
}

bool PairTable::Contains(const BodyProxy& x, const BodyProxy& y) const {
    return Find(x, y) != UINT32_MAX;
}

// ---------------------------------------------------------------- Impl: set-up

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    dispatcher->setNearCallback(&NearCallback);
    pairCache = std::make_unique<IndexedPairCache>();
    broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
    // A moving body's tree box reaches half its size ahead of it, so that
    // walkers refit the tree (and look for new pairs) every few steps rather
    // than every step; queries pay a little for the larger boxes.
    broadphase->m_prediction = kBoxLead;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), configuration.get());
    world->getPairCache()->setOverlapFilterCallback(this);
    // Static bodies' bounds are refreshed by hand when code moves them.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(owner.gravity));
}

PhysicsWorld::Impl::~Impl() {
    for (auto& p : proxies) {
        world->removeRigidBody(p->body.get());
        p->collider->proxy_ = nullptr;
    }
    proxies.clear();
    for (auto& p : parked) p->collider->parked_ = nullptr;
    parked.clear();
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* pa,
                                                 btBroadphaseProxy* pb) const {
    // The commonest candidates by far are walkers passing each other.
    if (((pa->m_collisionFilterMask | pb->m_collisionFilterMask) & kPairsWithAnything) == 0)
        return false;
    const BodyProxy* a = OwnerOf(pa);
    const BodyProxy* b = OwnerOf(pb);
    if (a->gameObject == b->gameObject) return false;
    // Colliders of one Rigidbody never meet (ids compared: no look-up needed).
    if (a->rigidbody.id().generation != 0 && a->rigidbody.id() == b->rigidbody.id()) return false;
    if (!owner.LayersCollide(a->layer, b->layer)) return false;
    if (a->trigger || b->trigger) return a->kind != BodyKind::Static || b->kind != BodyKind::Static;
    return a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic;
}

// ---------------------------------------------------------------- Impl: bodies in and out

void PhysicsWorld::Impl::Add(Collider* c) {
    std::unique_ptr<BodyProxy> owned = c->parked_ ? Unpark(*c) : std::make_unique<BodyProxy>();
    BodyProxy& p = *owned;
    p.collider = c;
    p.capsule = dynamic_cast<const CapsuleCollider*>(c);
    p.gameObject = c->gameObject();
    p.serial = nextSerial++;
    p.index = proxies.size();
    const Transform& t = p.gameObject->transform();
    p.lastPosition = t.position();
    p.lastRotation = t.rotation();
    p.lastScale = t.lossyScale();
    p.world = c->ShapeAt(p.lastPosition, p.lastRotation, p.lastScale);
    p.fields = c->Fields();
    const ShapeDims parkedDims = p.dims;
    p.dims = DimsOf(p.capsule, p.world);
    if (!p.shape || p.dims != parkedDims) p.shape = MakeShape(p.dims);
    if (p.body) {
        // A parked body is made anew in its own storage: it starts exactly
        // as a new one would.
        p.body->~btRigidBody();
        new (p.body.get()) btRigidBody(0.0f, nullptr, p.shape.get());
    } else {
        p.body = std::make_unique<btRigidBody>(0.0f, nullptr, p.shape.get());
    }
    p.body->setUserPointer(&p);
    p.body->setWorldTransform(BodyTransform(p.world, p.lastRotation));
    p.body->setInterpolationWorldTransform(p.body->getWorldTransform());
    p.layer = c->layer();
    p.trigger = c->isTrigger;
    // Room for the few pairs most colliders have, made now rather than in
    // the step where the first pair begins.
    p.broadphasePartners.reserve(kPairsReserved);
    for (auto& list : p.tablePairs) list.reserve(kPairsReserved);
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->isActiveAndEnabled()) {
        p.rigidbody = rb;
        bodiesDirty = true;  // it may become its Rigidbody's body collider
    }
    c->proxy_ = &p;
    proxies.push_back(std::move(owned));
    Configure(p, KindOf(p));
}

void PhysicsWorld::Impl::Remove(Collider* c) {
    BodyProxy* p = c->proxy_;
    if (!p) return;
    world->removeRigidBody(p->body.get());
    ForgetPairsOf(*p);
    if (p->rigidbody.id().generation != 0) bodiesDirty = true;
    c->proxy_ = nullptr;
    const std::size_t i = p->index;
    if (i + 1 != proxies.size()) {
        std::swap(proxies[i], proxies.back());
        proxies[i]->index = i;
    }
    // Parked until the collider comes back or goes away.
    p->index = parked.size();
    c->parked_ = p;
    parked.push_back(std::move(proxies.back()));
    proxies.pop_back();
}

std::unique_ptr<BodyProxy> PhysicsWorld::Impl::Unpark(Collider& c) {
    BodyProxy* p = std::exchange(c.parked_, nullptr);
    const std::size_t i = p->index;
    if (i + 1 != parked.size()) {
        std::swap(parked[i], parked.back());
        parked[i]->index = i;
    }
    std::unique_ptr<BodyProxy> owned = std::move(parked.back());
    parked.pop_back();
    // Everything but the parts worth keeping starts as in a new proxy. The
    // pair lists were emptied when the proxy left the world; their room stays.
    std::unique_ptr<btCollisionShape> shape = std::move(owned->shape);
    std::unique_ptr<btRigidBody> body = std::move(owned->body);
    std::vector<btBroadphaseProxy*> partners = std::move(owned->broadphasePartners);
    std::vector<std::uint32_t> pairs0 = std::move(owned->tablePairs[0]);
    std::vector<std::uint32_t> pairs1 = std::move(owned->tablePairs[1]);
    const ShapeDims dims = owned->dims;
    *owned = BodyProxy{};
    owned->shape = std::move(shape);
    owned->body = std::move(body);
    owned->dims = dims;  // Add compares it to tell whether the shape still fits
    partners.clear();
    pairs0.clear();
    pairs1.clear();
    owned->broadphasePartners = std::move(partners);
    owned->tablePairs[0] = std::move(pairs0);
    owned->tablePairs[1] = std::move(pairs1);
    return owned;
}

void PhysicsWorld::Impl::Discard(Collider& c) {
    Unpark(c).reset();
}

// A collider that leaves the world leaves its overlaps without exit callbacks.
void PhysicsWorld::Impl::ForgetPairsOf(BodyProxy& p) {
    triggerPairs.Forget(p);
    touchingPairs.Forget(p);
}

BodyKind PhysicsWorld::Impl::KindOf(const BodyProxy& p) const {
    if (Rigidbody* rb = p.rigidbody.get())
        return (p.primary && !rb->isKinematic) ? BodyKind::Dynamic : BodyKind::Kinematic;
    return p.moved ? BodyKind::Kinematic : BodyKind::Static;
}

// Puts the body into Bullet as `kind`, with the filter values of now. Bullet
// files bodies by kind when they are added, so a change means out and in again.
void PhysicsWorld::Impl::Configure(BodyProxy& p, BodyKind kind) {
    btRigidBody& body = *p.body;
    if (body.isInWorld()) world->removeRigidBody(&body);
    p.kind = kind;
    p.layer = p.collider->layer();
    p.trigger = p.collider->isTrigger;
    int flags = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (kind == BodyKind::Dynamic) {
        Rigidbody& rb = *p.rigidbody.get();
        const float mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        p.shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        p.lastMass = rb.mass;
        body.setLinearVelocity(ToBt(rb.velocity));
        body.setAngularVelocity(ToBt(rb.angularVelocity));
        rb.writtenVelocity_ = rb.velocity;
        rb.writtenAngularVelocity_ = rb.angularVelocity;
    } else {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        flags |= kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                          : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.updateInertiaTensor();
    // The filter callback decides every pair; the masks let everything through
    // Bullet's own tests, and carry the one bit the filter reads first.
    const bool stillSolid = !p.trigger && kind != BodyKind::Dynamic;
    world->addRigidBody(&body, LayerBit(p.layer), stillSolid ? ~kPairsWithAnything : -1);
    if (kind == BodyKind::Kinematic)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else if (kind == BodyKind::Dynamic)
        body.forceActivationState(ACTIVE_TAG);
    body.activate(kind == BodyKind::Dynamic);
}

void PhysicsWorld::Impl::RebuildShape(BodyProxy& p) {
    if (p.body->isInWorld()) world->removeRigidBody(p.body.get());
    auto shape = MakeShape(p.dims);
    p.body->setCollisionShape(shape.get());
    p.shape = std::move(shape);
}

// Which Rigidbody each collider belongs to, and which collider Bullet
// simulates each Rigidbody through.
void PhysicsWorld::Impl::ResolveBodies() {
    bodiesDirty = false;
    std::erase_if(rigidbodies, [](const Ref<Rigidbody>& r) { return !r; });
    for (auto& r : rigidbodies) r->simulatedByBullet_ = false;
    for (auto& owned : proxies) {
        BodyProxy& p = *owned;
        Rigidbody* rb = p.collider->attachedRigidbody();
        if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
        p.rigidbody = rb;
        p.primary = rb && !p.collider->isTrigger && p.gameObject == rb->gameObject() &&
                    !rb->simulatedByBullet_;
        if (p.primary) rb->simulatedByBullet_ = true;
    }
}

// ---------------------------------------------------------------- Impl: the step

void PhysicsWorld::Impl::SyncAll(bool forStep) {
    if (matrixDirty) {
        matrixDirty = false;
        for (auto& p : proxies) Configure(*p, p->kind);
    }
    if (bodiesDirty) ResolveBodies();
    for (std::size_t i = 0; i < proxies.size(); ++i) SyncProxy(*proxies[i], forStep);
}

// A kinematic body that stood still since the last step sleeps through the
// next: Bullet then neither refits its bounds nor derives its velocity (most
// enemies stand while they fight at the wall). Moving wakes it, and Bullet
// measures that move from where it fell asleep.
void PhysicsWorld::Impl::SettleKinematic(BodyProxy& p) {
    btRigidBody& body = *p.body;
    const bool asleep = body.getActivationState() == ISLAND_SLEEPING;
    if (p.movedSinceStep) {
        if (asleep) body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (!asleep) {
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    p.movedSinceStep = false;
}

void PhysicsWorld::Impl::SyncProxy(BodyProxy& p, bool forStep) {
    Collider& c = *p.collider;
    const Transform& t = p.gameObject->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const Vec3 scale = t.lossyScale();
    const bool placed =
        position != p.lastPosition || rotation != p.lastRotation || scale != p.lastScale;
    p.lastPosition = position;
    p.lastRotation = rotation;
    p.lastScale = scale;

    // The shape is made again only when its placement or its fields changed:
    // most colliders in a step are enemies standing where they stood.
    bool reconfigure = false;
    if (const Collider::ShapeFields fields = c.Fields(); placed || fields != p.fields) {
        p.fields = fields;
        p.world = c.ShapeAt(position, rotation, scale);
        if (ShapeDims dims = DimsOf(p.capsule, p.world); dims != p.dims) {
            p.dims = dims;
            RebuildShape(p);
            reconfigure = true;
        }
    }
    const bool hasBody = p.rigidbody.id().generation != 0;
    if (placed && !hasBody && !p.moved) p.moved = true;  // moved by code: kinematic now
    if (c.isTrigger != p.trigger && hasBody) ResolveBodies();
    const BodyKind kind = KindOf(p);
    reconfigure |= kind != p.kind || c.isTrigger != p.trigger || c.layer() != p.layer;

    if (placed || reconfigure) {
        p.body->setWorldTransform(BodyTransform(p.world, rotation));
        if (kind == BodyKind::Dynamic)
            p.body->setInterpolationWorldTransform(p.body->getWorldTransform());
    }
    p.movedSinceStep |= placed;
    if (reconfigure) {
        Configure(p, kind);
    } else if (placed && p.kind != BodyKind::Dynamic &&
               !(forStep && p.kind == BodyKind::Kinematic)) {
        // Bullet refits only the bodies it steps, and only during a step.
        world->updateSingleAabb(p.body.get());
    }
    if (forStep && p.kind == BodyKind::Kinematic) SettleKinematic(p);
    if (p.kind == BodyKind::Dynamic) ApplyRigidbodyInputs(p, placed);
}

// What code did to a simulated Rigidbody since the last step.
void PhysicsWorld::Impl::ApplyRigidbodyInputs(BodyProxy& p, bool teleported) {
    Rigidbody& rb = *p.rigidbody.get();
    btRigidBody& body = *p.body;
    bool wake = teleported;
    if (rb.mass != p.lastMass) {
        const float mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        p.shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        p.lastMass = rb.mass;
    }
    const Vec3 linear = AxisFactors(rb.constraints, RigidbodyConstraints::FreezePositionX);
    const Vec3 angular = AxisFactors(rb.constraints, RigidbodyConstraints::FreezeRotationX);
    body.setLinearFactor(ToBt(linear));
    body.setAngularFactor(ToBt(angular));
    body.setGravity(ToBt(rb.useGravity ? owner.gravity : Vec3(0)));
    body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));

    Vec3 v = FromBt(body.getLinearVelocity());
    if (rb.velocity != rb.writtenVelocity_) v = rb.velocity, wake = true;
    if (rb.pendingVelocity_ != Vec3(0)) v += rb.pendingVelocity_, wake = true;
    rb.pendingVelocity_ = Vec3(0);
    body.setLinearVelocity(ToBt(v * linear));
    if (rb.angularVelocity != rb.writtenAngularVelocity_) {
        body.setAngularVelocity(ToBt(rb.angularVelocity * angular));
        wake = true;
    }
    if (rb.pendingForce_ != Vec3(0)) {
        body.applyCentralForce(ToBt(rb.pendingForce_));
        rb.pendingForce_ = Vec3(0);
        wake = true;
    }
    if (wake) body.activate(true);
    p.preStepVelocity = FromBt(body.getLinearVelocity());
}

// A simulated Rigidbody with no body collider moves under gravity and its
// velocity alone.
void PhysicsWorld::Impl::IntegrateLooseBodies(float dt) {
    if (bodiesDirty) ResolveBodies();
    for (auto& ref : rigidbodies) {
        Rigidbody* rb = ref.get();
        if (!rb || rb->isKinematic || rb->simulatedByBullet_ || !rb->isActiveAndEnabled()) continue;
        const float mass = std::max(rb->mass, 1e-4f);
        Vec3 v = rb->velocity + rb->pendingVelocity_;
        v += (rb->pendingForce_ / mass + (rb->useGravity ? owner.gravity : Vec3(0))) * dt;
        v /= 1 + std::max(rb->drag, 0.0f) * dt;
        v *= AxisFactors(rb->constraints, RigidbodyConstraints::FreezePositionX);
        rb->pendingVelocity_ = rb->pendingForce_ = Vec3(0);
        rb->velocity = rb->writtenVelocity_ = v;
        rb->transform().SetPosition(rb->transform().position() + v * dt);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    bool anyMoved = false;
    for (auto& owned : proxies) {
        BodyProxy& p = *owned;
        if (p.kind != BodyKind::Dynamic || !p.body->isActive()) continue;
        Rigidbody& rb = *p.rigidbody.get();
        const btTransform& bt = p.body->getWorldTransform();
        const Quat rotation = glm::normalize(FromBt(bt.getRotation()));
        const Vec3 origin = FromBt(bt.getOrigin());
        Transform& t = p.gameObject->transform();
        t.SetPosition(origin - rotation * (p.collider->center * p.lastScale));
        // Fully frozen rotation keeps exactly what code gave it (no float drift).
        if ((rb.constraints & RigidbodyConstraints::FreezeRotation) !=
            RigidbodyConstraints::FreezeRotation)
            t.SetRotation(rotation);
        p.lastPosition = t.position();
        p.lastRotation = t.rotation();
        p.world = p.collider->ShapeAt(p.lastPosition, p.lastRotation, p.lastScale);
        p.fields = p.collider->Fields();
        rb.velocity = rb.writtenVelocity_ = FromBt(p.body->getLinearVelocity());
        rb.angularVelocity = rb.writtenAngularVelocity_ = FromBt(p.body->getAngularVelocity());
        anyMoved = true;
    }
    if (!anyMoved) return;
    // Other colliders under a simulated body follow it now, not a step late.
    for (auto& owned : proxies)
        if (owned->rigidbody && !owned->primary) SyncProxy(*owned, false);
}

Vec3 PhysicsWorld::Impl::VelocityOf(const BodyProxy& p) const {
    switch (p.kind) {
        case BodyKind::Dynamic:
            return p.preStepVelocity;
        case BodyKind::Kinematic:
            return FromBt(p.body->getLinearVelocity());
        case BodyKind::Static:
            break;
    }
    return Vec3(0);
}

// Trigger overlaps from the broadphase pairs and the exact shapes, so that an
// enter or exit is seen in the very step it happens.
// Each pair seen is marked with the step's stamp; the pairs left unmarked have
// ended. One look-up per overlapping pair and nothing rebuilt.
void PhysicsWorld::Impl::DetectTriggers(std::vector<PendingCallback>& out) {
    triggerPairs.BeginStep();
    auto emit = [&](PendingCallback::Kind kind, const PairTable::Entry& s) {
        out.push_back({kind, s.a, s.b, {}, 0, 0});
        out.push_back({kind, s.b, s.a, {}, 0, 0});
    };
    btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        BodyProxy* a = OwnerOf(pairs[i].m_pProxy0);
        BodyProxy* b = OwnerOf(pairs[i].m_pProxy1);
        if (!a->trigger && !b->trigger) continue;
        if (!Overlaps(a->world, b->world)) continue;
        // The trigger first: its object hears of the pair before the other does.
        if (!a->trigger) std::swap(a, b);
        auto [entry, fresh] = triggerPairs.Touch(*a, *b);
        if (fresh || entry->first != a->serial) {
            entry->a = a->collider;
            entry->b = b->collider;
            entry->first = a->serial;
        }
        if (fresh) emit(PendingCallback::Kind::TriggerEnter, *entry);
    }
    triggerPairs.DropUnseen(
        [&](const PairTable::Entry& gone) { emit(PendingCallback::Kind::TriggerExit, gone); });
}

namespace {
bool AnyPointTouches(const btPersistentManifold& m) {
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() <= kTouchDistance) return true;
    return false;
}
}  // namespace

// Only a pair that begins touching in this step costs its contact lists; the
// pairs that go on touching are marked and nothing more.
void PhysicsWorld::Impl::DetectContacts(std::vector<PendingCallback>& out) {
    touchingPairs.BeginStep();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (!AnyPointTouches(*m)) continue;
        BodyProxy* a = ProxyOf(m->getBody0());
        BodyProxy* b = ProxyOf(m->getBody1());
        auto [entry, fresh] = touchingPairs.Touch(*a, *b);
        if (!fresh) continue;
        entry->a = a->collider;
        entry->b = b->collider;
        entry->first = a->serial;
        // A's points, then the same seen from B (normals turned round).
        const auto onA = std::uint32_t(contactPoints.size());
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Vec3 point =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            contactPoints.push_back({point, FromBt(pt.m_normalWorldOnB), pt.getDistance()});
        }
        const auto onB = std::uint32_t(contactPoints.size());
        const std::uint32_t n = onB - onA;
        for (std::uint32_t k = 0; k < n; ++k) {
            ContactPoint c = contactPoints[onA + k];
            c.normal = -c.normal;
            contactPoints.push_back(c);
        }
        const Vec3 relative = VelocityOf(*a) - VelocityOf(*b);
        out.push_back(
            {PendingCallback::Kind::CollisionEnter, a->collider, b->collider, relative, onA, n});
        out.push_back(
            {PendingCallback::Kind::CollisionEnter, b->collider, a->collider, -relative, onB, n});
    }
    touchingPairs.DropUnseen([](const PairTable::Entry&) {});
}

// Components of the collider's object, and of its Rigidbody's object when
// that is another one, all of whom hear about the collider's contacts.
void PhysicsWorld::Impl::CollectListeners(Collider& c) {
    listeners.clear();
    auto add = [&](GameObject* o) {
        for (auto& comp : o->components()) listeners.emplace_back(comp.get());
    };
    add(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->gameObject() != c.gameObject())
        add(rb->gameObject());
}

// Handlers may destroy or deactivate anything: every callback looks its two
// colliders up again and is dropped once either has left the world.
void PhysicsWorld::Impl::Dispatch() {
    for (PendingCallback& cb : callbacks) {
        Collider* self = cb.self.get();
        Collider* other = cb.other.get();
        if (!self || !other || !self->inWorld() || !other->inWorld()) continue;
        Collision collision;
        if (cb.kind == PendingCallback::Kind::CollisionEnter) {
            collision.collider = other;
            collision.gameObject = other->gameObject();
            collision.transform = &other->transform();
            collision.rigidbody = other->attachedRigidbody();
            collision.relativeVelocity = cb.relativeVelocity;
            // The list is lent for the handlers and taken back after them.
            collision.contacts.swap(collisionContacts);
            collision.contacts.assign(contactPoints.begin() + cb.firstContact,
                                      contactPoints.begin() + cb.firstContact + cb.contactCount);
        }
        Ref<Collider> otherRef = other;
        CollectListeners(*self);
        for (const Ref<Component>& ref : listeners) {
            Component* c = ref.get();
            if (!c) continue;
            // An object deactivated by a handler hears nothing more.
            if (!c->gameObject()->activeInHierarchy()) continue;
            other = otherRef.get();
            if (!other || !other->inWorld()) break;
            switch (cb.kind) {
                case PendingCallback::Kind::TriggerEnter:
                    c->OnTriggerEnter(*other);
                    break;
                case PendingCallback::Kind::TriggerExit:
                    c->OnTriggerExit(*other);
                    break;
                case PendingCallback::Kind::CollisionEnter:
                    c->OnCollisionEnter(collision);
                    break;
            }
        }
        if (cb.kind == PendingCallback::Kind::CollisionEnter)
            collisionContacts.swap(collision.contacts);
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::current();
    if (PhysicsWorld* world = engine.GetSystem<PhysicsWorld>()) return *world;
    return *engine.AddSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::exists() ? Engine::current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
    ++stepCount_;
    Impl& w = *impl_;
    w.IntegrateLooseBodies(fixedDeltaTime);
    w.SyncAll(true);
    w.world->setGravity(ToBt(gravity));
    w.world->stepSimulation(fixedDeltaTime, 0);
    w.WriteBack();
    w.callbacks.clear();
    w.contactPoints.clear();
    w.DetectTriggers(w.callbacks);
    w.DetectContacts(w.callbacks);
    if (!w.callbacks.empty()) w.Dispatch();
    w.callbacks.clear();
    w.contactPoints.clear();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll(false);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) {
        Log::Error("IgnoreLayerCollision: layers must be between 0 and 31");
        return;
    }
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        ignoreMatrix_[layer1] |= bit2;
        ignoreMatrix_[layer2] |= bit1;
    } else {
        ignoreMatrix_[layer1] &= ~bit2;
        ignoreMatrix_[layer2] &= ~bit1;
    }
    impl_->matrixDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) return false;
    return (ignoreMatrix_[layer1] >> layer2) & 1u;
}

bool PhysicsWorld::LayersCollide(int layer1, int layer2) const {
    return !GetIgnoreLayerCollision(layer1, layer2);
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->proxies.size();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return *impl_->world;
}

void PhysicsWorld::Register(Collider* collider) {
    if (collider && !collider->proxy_) impl_->Add(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
    if (collider && collider->proxy_) impl_->Remove(collider);
}

void PhysicsWorld::Discard(Collider* collider) {
    if (collider && collider->parked_) impl_->Discard(*collider);
}

void PhysicsWorld::RegisterRigidbody(Rigidbody* body) {
    for (auto& r : impl_->rigidbodies)
        if (r == body) return;
    impl_->rigidbodies.emplace_back(body);
    impl_->bodiesDirty = true;
}

void PhysicsWorld::UnregisterRigidbody(Rigidbody* body) {
    auto& list = impl_->rigidbodies;
    std::erase_if(list, [body](const Ref<Rigidbody>& r) { return !r || r == body; });
    body->simulatedByBullet_ = false;
    impl_->bodiesDirty = true;
    // Colliders must not keep simulating through a Rigidbody that is going.
    for (auto& p : impl_->proxies)
        if (p->rigidbody == body) {
            p->rigidbody.reset();
            p->primary = false;
            impl_->Configure(*p, impl_->KindOf(*p));
        }
}

// ---------------------------------------------------------------- Physics (settings)

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}
Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity : Vec3{0, -9.81f, 0};
}
void Physics::SetGravity(const Vec3& g) {
    PhysicsWorld::Get().gravity = g;
}
bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return !w || w->queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().queriesHitTriggers = hit;
}
void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace ww
