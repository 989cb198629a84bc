#pragma once
// The scarecrow ground troop: it draws every enemy within the tuning radius
// ScarecrowRangeRadious to itself and soaks up their blows until its
// ScarecrowMaxLife hit points are gone. It sits beside its ScarecrowTarget,
// through which the blows arrive, and keeps its attraction volume (a trigger
// sphere on a child carrying ScarecrowAtrraction) switched off while it is
// only the placement preview.
//
// Its red range circle is the battle's shared range indicator
// (TargetMesh::instance unless `areaMesh` is wired): laid under the scarecrow
// when it starts, hidden and handed back when build mode is left.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "units/nav_mesh_target_kinds.h"

namespace ww {

class Collider;
class MySound;
class SphereCollider;
class SpriteRenderer;
class TargetMesh;

class Scarecrow : public Component, public ScarecrowBody {
public:
    // Where the range circle lies, below the scarecrow's origin.
    static constexpr Vec3 kAreaMeshLocalPosition{0, -6, 0};

    float currentLife = 10;  // ScarecrowMaxLife from the start on
    Ref<SpriteRenderer> lifeBar;
    Ref<SphereCollider> attractionCollider;
    Ref<TargetMesh> areaMesh;
    Ref<MySound> dieSound;

    float lifeBarSize() const { return lifeBarSize_; }

    // Placement: switches the attraction on (once) and turns every living
    // enemy already within the radius towards the scarecrow.
    void Active();
    // Leaving build mode: the range circle goes.
    void DisableMesh();
    // Counts only while the battle is PLAYING; true on the blow that breaks it.
    bool ReciveDamage(float d) override;
    bool PointInInsideArea(Vec3 p) const override;
    float ScarecrowLife() const override { return currentLife; }
    void Die();

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateLifeBar();
    // Hands the shared range circle back when it still hangs under this
    // scarecrow, so it does not go down with it.
    void ReleaseAreaMesh();

    float lifeBarSize_ = 0;
    bool broken_ = false;
    Subscription<> placeGroundTroop_;
    Subscription<> exitBuildMode_;
};

// On the child object that carries the attraction volume: an enemy walking
// into it takes the scarecrow as its target. The object goes to the
// ignore-ray-cast layer so that taps on the battlefield pass through.
class ScarecrowAtrraction : public Component {
public:
    Ref<ScarecrowTarget> target;  // found among the parents when unset

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ww
