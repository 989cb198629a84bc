#pragma once
// The five kinds of navigation target, each a small component on the object
// it stands for: the village, a wall section, a placed stone, a scarecrow and
// an enemy.
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "units/nav_mesh_target.h"

namespace ww {

class Collider;
class Enemy;
class WallCollider;

// Published as NavMeshTargetsController::village; never in the target list.
class TargetVillage : public NavMeshTarget {
public:
    // Worth walking to while the road from the spawn side is open.
    bool IsValid() override;
    bool CanAttack() override { return false; }

    void Start() override;
    void OnDestroy() override;
};

// A wall section; in the list for good, valid while it stands and is reachable.
class WallTarget : public NavMeshTarget {
public:
    static constexpr float kLowLifeFraction = 0.3f;

    Ref<WallCollider> wall;

    bool IsValid() override;
    bool ReciveDamage(float amount) override;
    bool CanAttack() override;
    bool IsLowLife() override;

    void Start() override;
    void OnDestroy() override;

private:
    Subscription<> placeGroundTroop_;
    Subscription<> stoneDestroyed_;
};

// A stone the player drops on the road: a target from its placement (not
// while it is only the placement preview) until enemies break it.
class StoneObstaculeTarget : public NavMeshTarget {
public:
    float life = 20;
    bool added = false;

    bool ReciveDamage(float amount) override;
    bool CanAttack() override { return true; }
    void AddToList_Stone();

    void Start() override;
    void OnDestroy() override;

private:
    Subscription<> placeGroundTroop_;
};

// What a scarecrow target asks of the scarecrow on its object; the scarecrow
// component implements it.
class ScarecrowBody {
public:
    virtual ~ScarecrowBody() = default;
    virtual float ScarecrowLife() const = 0;
    // True when the blow broke the scarecrow.
    virtual bool ReciveDamage(float d) = 0;
    virtual bool PointInInsideArea(Vec3 p) const = 0;
};

// A scarecrow: in the list from its start until its object goes away.
class ScarecrowTarget : public NavMeshTarget {
public:
    static constexpr float kLowLifeFraction = 0.3f;

    Ref<Component> scarecrow;  // the component on this object that is a ScarecrowBody

    ScarecrowBody* body() const;
    bool PointInInsideArea(Vec3 p) const;

    bool IsValid() override;
    bool ReciveDamage(float amount) override;
    bool CanAttack() override { return true; }
    bool IsLowLife() override;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Subscription<> placeGroundTroop_;
};

// An enemy as another enemy's target. Enemies are pooled and start only
// once, so an enemy is in the list during its first life only.
class EnemyTarget : public NavMeshTarget {
public:
    Ref<Enemy> enemy;

    bool IsValid() override;
    bool ReciveDamage(float amount) override;
    bool CanAttack() override { return true; }

    void Start() override;
    void OnDisable() override;
};

}  // namespace ww
