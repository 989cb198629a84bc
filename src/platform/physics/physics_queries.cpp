// Ray and sphere queries. They walk Bullet's two broadphase trees themselves
// (nearest child first, the ray shortened as hits are found) and decide with
// the exact shape tests: Bullet's own rayTest neither shortens its ray nor
// has a closed-form capsule test, and its contactTest builds a manifold per
// candidate.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace ww {
namespace {

// Answers ray and sphere queries against the colliders held by the physics world. Each static
// Physics call finds the world and forwards to the PhysicsWorld method, which checks its input,
// builds a Filter and walks each broadphase tree with WalkRay or WalkBox. At a leaf, a callback
// turns the node into its BodyProxy, applies the filter and runs the exact test on the proxy's
// stored world shape. Transforms are not synced here, so a query sees shapes and boxes as they
// were last stored.
constexpr float kHuge = 1e30f;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // normalised
    Vec3 inverse;    // 1 / direction, huge for a zero component
};

Ray MakeRay(const Vec3& origin, const Vec3& direction) {
    Ray r{origin, direction, {}};
    for (int i = 0; i < 3; ++i) r.inverse[i] = direction[i] != 0 ? 1.0f / direction[i] : kHuge;
    return r;
}

// Where the ray enters the box, if it does before `limit`.
bool EntersBox(const btDbvtVolume& box, const Ray& ray, float limit, float& entry) {
    const btVector3& lo = box.Mins();
    const btVector3& hi = box.Maxs();
    // The interval starts at 0, so an origin inside the box yields entry 0 and a box wholly behind
    // the ray fails. With x from 2 to 4, origin x 0 and direction +x, the interval becomes 2 to 4
    // and entry is 2.
    float tNear = 0, tFar = limit;
    for (int i = 0; i < 3; ++i) {
        float t0 = (lo[i] - ray.origin[i]) * ray.inverse[i];
        float t1 = (hi[i] - ray.origin[i]) * ray.inverse[i];
        // A negative direction meets the high face first: from x 5 towards -x, a box from 2 to 4
        // gives 3 and 1, swapped to 1 and 3.
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    entry = tNear;
    return true;
}

BodyProxy* LeafProxy(const btDbvtNode* leaf) {
    // The void pointer must go back to btDbvtProxy, the type Bullet stored, before it is converted
    // to the base class.
    auto* proxy = static_cast<btBroadphaseProxy*>(static_cast<btDbvtProxy*>(leaf->data));
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Reads the layer and trigger flag copied into the proxy, so a change on the collider counts only
// once the proxy has been configured again.
struct Filter {
    int layerMask;
    bool hitTriggers;
    bool operator()(const BodyProxy& p) const {
        return (LayerBit(p.layer) & layerMask) != 0 && (hitTriggers || !p.trigger);
    }
};

// Visits every leaf whose box the ray enters before `limit`; `leaf` returns
// the new limit (shorter once something was hit).
template <typename Visit>
void WalkRay(const btDbvt& tree, const Ray& ray, float& limit, Visit&& leaf) {
    if (!tree.m_root) return;
    struct Entry {
        const btDbvtNode* node;
        float entry;
    };
    thread_local std::vector<Entry> stack;
    // The stack is kept per thread to reuse its memory. Stopping at the starting size, not at
    // empty, leaves the entries of an enclosing walk alone if a callback starts another.
    const std::size_t base = stack.size();
    float t = 0;
    if (!EntersBox(tree.m_root->volume, ray, limit, t)) return;
    stack.push_back({tree.m_root, t});
    while (stack.size() > base) {
        Entry e = stack.back();
        stack.pop_back();
        // The limit may have shrunk since this node was pushed: one entered at 8 is dropped, with
        // all below it, once a hit at 5 is known.
        if (e.entry > limit) continue;
        if (e.node->isleaf()) {
            limit = leaf(e.node, limit);
            continue;
        }
        float t0 = 0, t1 = 0;
        const btDbvtNode* c0 = e.node->childs[0];
        const btDbvtNode* c1 = e.node->childs[1];
        bool h0 = EntersBox(c0->volume, ray, limit, t0);
        bool h1 = EntersBox(c1->volume, ray, limit, t1);
        if (h0 && h1) {
            // The nearer child goes on top, so it is searched first.
            if (t0 <= t1) {
                stack.push_back({c1, t1});
                stack.push_back({c0, t0});
            } else {
                stack.push_back({c0, t0});
                stack.push_back({c1, t1});
            }
        } else if (h0) {
            stack.push_back({c0, t0});
        } else if (h1) {
            stack.push_back({c1, t1});
        }
    }
}

// Visits the leaves whose boxes meet the given box, in tree order, so callers get no ordering by
// distance.
template <typename Visit>
void WalkBox(const btDbvt& tree, const btDbvtVolume& box, Visit&& leaf) {
    if (!tree.m_root) return;
    thread_local std::vector<const btDbvtNode*> stack;
    const std::size_t base = stack.size();
    stack.push_back(tree.m_root);
    while (stack.size() > base) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (!Intersect(n->volume, box)) continue;
        if (n->isleaf()) {
            leaf(n);
        } else {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        }
    }
}

// An explicit Collide overrides the world's setting, UseGlobal defers to it, and any other value
// leaves triggers out.
bool HitsTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

RaycastHit MakeHit(const BodyProxy& p, const Ray& ray, const ShapeRayHit& h) {
    return RaycastHit{ray.origin + ray.direction * h.distance, h.normal, h.distance, p.collider};
}

// Normalises the direction and bounds the distance; false when nothing can be hit.
bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Ray& ray,
                float& limit) {
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN. A maxDistance of 0 is still accepted.
    if (!(length > 0) || !(maxDistance >= 0) || !std::isfinite(length)) return false;
    // Only the direction is scaled, so distances stay in world units: (0, 0, 4) with maxDistance
    // 10 reaches 10 units, not 40.
    ray = MakeRay(origin, direction / length);
    limit = std::min(maxDistance, kHuge);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
    Ray ray;
    float limit = 0;
    if (!PrepareRay(origin, direction, maxDistance, ray, limit)) return false;
    const Filter accept{layerMask, HitsTriggers(*this, triggers)};
    const BodyProxy* best = nullptr;
    ShapeRayHit bestHit;
    auto leaf = [&](const btDbvtNode* node, float current) {
        const BodyProxy* p = LeafProxy(node);
        // Returning the limit unchanged lets the ray pass through a filtered collider to whatever
        // lies behind it.
        if (!accept(*p)) return current;
        auto h = IntersectRay(p->world, ray.origin, ray.direction, current);
        // Of two hits at the same distance, the one visited first is kept.
        if (!h || (best && h->distance >= bestHit.distance)) return current;
        best = p;
        bestHit = *h;
        return h->distance;
    };
    // The limit carries over from one tree to the next, so a hit at 5 in the first prunes
    // everything entered beyond 5 in the second.
    for (const btDbvt& tree : impl_->broadphase->m_sets) WalkRay(tree, ray, limit, leaf);
    if (!best) return false;
    // The caller's hit is written only here and stays untouched on a miss.
    hit = MakeHit(*best, ray, bestHit);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    Ray ray;
    float limit = 0;
    if (!PrepareRay(origin, direction, maxDistance, ray, limit)) return hits;
    const Filter accept{layerMask, HitsTriggers(*this, triggers)};
    auto leaf = [&](const btDbvtNode* node, float current) {
        const BodyProxy* p = LeafProxy(node);
        if (accept(*p))
            if (auto h = IntersectRay(p->world, ray.origin, ray.direction, current))
                hits.push_back(MakeHit(*p, ray, *h));
        // The limit is never shortened, since colliders behind a hit must be reported too.
        return current;
    };
    for (const btDbvt& tree : impl_->broadphase->m_sets) WalkRay(tree, ray, limit, leaf);
    // The sort is not stable, so hits at equal distance come in no particular order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, layerMask, triggers, found);
    return found;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                 QueryTriggerInteraction triggers,
                                 std::vector<Collider*>& found) const {
    // Clearing comes before the radius check, so a negative or NaN radius yields an empty list
    // rather than old results.
    found.clear();
    if (!(radius >= 0)) return;
    const Filter accept{layerMask, HitsTriggers(*this, triggers)};
    // The cube around the sphere only preselects: for radius 2 at the origin it contains (1.9,
    // 1.9, 1.9), about 3.29 away, which OverlapsSphere must still reject.
    const btDbvtVolume box = btDbvtVolume::FromCR(ToBt(center), radius);
    auto leaf = [&](const btDbvtNode* node) {
        const BodyProxy* p = LeafProxy(node);
        if (accept(*p) && OverlapsSphere(p->world, center, radius)) found.push_back(p->collider);
    };
    for (const btDbvt& tree : impl_->broadphase->m_sets) WalkBox(tree, box, leaf);
}

// ---------------------------------------------------------------- Physics (queries)

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Find does not create a world, so a query made before one exists simply reports no hit.
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius,
                                   std::vector<Collider*>& results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    // Needed here as well, because without a world the overload that clears the list is not
    // called.
    results.clear();
    if (const PhysicsWorld* w = PhysicsWorld::Find())
        w->OverlapSphere(center, radius, layerMask, triggers, results);
    return int(results.size());
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Gathers the full overlap list to answer, so it costs as much as OverlapSphere.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace ww
