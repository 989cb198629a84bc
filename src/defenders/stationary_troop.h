#pragma once
// Base of every defender that stands on a build location and shoots (archer,
// ballista, cannon, catapult, bomber). It owns what they share:
//
// - the level table (TroopLevel), bought one level after the other. A troop
//   made as a preview on a build location sits at level -1 and does nothing;
//   BuyAndUnlock makes it level 0, BuyUpgrade moves it up one level and makes
//   it ready to shoot at once;
// - the reload timer: a shot sets timeCounter to baseReoladTime, and it runs
//   down at the level's timer speed, so shots are fireRate seconds of game
//   time apart; the reload bar's width shows the seconds left;
// - the target search: linear in the battle's living enemies, the horizontal
//   distance test first, then at most two sight rays per candidate in range
//   (layer 14 only, triggers ignored). The nearest visible enemy in range
//   wins, except that the first one met that is heading for the village ends
//   the search;
// - turning the pivot towards the target (yaw only), with a lead;
// - the ballistics of a projectile that leaves horizontally and falls the
//   height gap (+0.5) under gravity x projectileGravityMultiplier.
//
// The subclasses decide every frame whether and what to shoot; each calls
// StartTroop() when its component starts.
#include <vector>

#include "defenders/troop_level.h"
#include "economy/price.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class BuyLocation;
class Collider;
class Enemy;
class SpriteRenderer;

class StationaryTroop : public Component {
public:
    // Scene data (from the troop's data and template).
    float baseReoladTime = 3;  // reload seconds at timer speed 1
    float projectileGravityMultiplier = 1;
    Ref<SpriteRenderer> timerSprite;  // the reload bar, may be unset
    Ref<GameObject> pivot;            // turns to face the target (yaw only)
    Ref<GameObject> shotSpawnPos;     // projectiles start here; the sight rays too
    std::vector<TroopLevel> troopLevels;

    // State.
    float timeCounter = 0;            // reload left in timer units; <= 0: ready
    bool showTail = false;            // arrows fired by this troop show their trail
    int level = -1;                   // index into troopLevels; -1 while not bought
    BuyLocation* location = nullptr;  // set when bought
    Ref<Enemy> currentTarget;         // the enemy being shot at

    // Read-only properties.
    float fireRate() const;  // seconds between two shots at the current level
    bool HasBrought() const { return level >= 0; }
    bool hasFutureUpgrades() const { return level + 1 < int(troopLevels.size()); }
    float shotDamage() const;
    float radious() const;
    // The current level's range, or level 0's while not bought (the range
    // circle of a preview); 0 for an empty table.
    float maxDistance() const;
    bool CanShot() const { return timeCounter <= 0; }

    // Level and price queries, on the current level (level 0 while not bought).
    float GetCurrentDamage() const;
    float GetCurrentDamge() const { return GetCurrentDamage(); }
    float GetCurrentCooldown() const;
    float GetNextUpgradeDamage() const;  // -1 without a next level
    float GetNextCooldownTime() const;   // -1 without a next level
    Price GetPrice() const;
    Price GetSellPrice() const { return GetPrice(); }
    float GetCurrentPrice() const;
    GameCurrency::CURRENCY GetPriceType() const;
    // The next level's price; a zero price of coins without a next level.
    Price GetNextUpgradePrice() const;
    bool HasNextUpgradePrice() const { return hasFutureUpgrades(); }
    Price GetFirstPrice() const;
    GameCurrency::CURRENCY GetFirstType() const;

    // Life cycle and purchase.
    virtual void StartTroop();
    void BuyAndUnlock();
    void BuyUpgrade();

    // Services for the subclasses.
    bool CanUpdate() const;  // bought and the battle is building or playing
    void CountTime();
    void ResetTime() { timeCounter = baseReoladTime; }
    Enemy* FindNearestTarget();
    bool CanAttackLastTarget();
    bool IsCurrentTargetOk() const;
    bool IsInRange(const Vec3& position) const;
    bool IsAttackingAndTooNear(const Enemy& unit) const;
    bool CanSee(const Enemy& unit);
    bool CanSee(const Vec3& position);
    static float CostumDistance(const Vec3& a, const Vec3& b);
    float GetHorizontalDistance(const Vec3& position) const;
    void LookAtTarget(const Vec3& position);
    void LookAtCurrentTargetPosition();
    void LookAtCurrentTargetNextPosition(float seconds);
    Vec3 GetTargetFuturePosition(float seconds) const;
    float GetCurrentTargetHeightGap(const Vec3& position) const;
    float GetProjectileFallTime(const Vec3& position) const;
    float GetProjectileSpawnSpeed(const Vec3& position) const;

    // The reload bar's size (width = seconds left, height 1; 0 x 0 when ready).
    void SetTimerSize(float width, float height);

protected:
    // The level whose values apply now: the current one, or level 0 while
    // not bought. Null for an empty table.
    const TroopLevel* CurrentLevel() const;
    const TroopLevel* NextLevel() const;
    // Where the sight rays start: shotSpawnPos, or the troop itself without one.
    Vec3 SightOrigin() const;

    Ref<Collider> _col;  // the troop's own collider
};

}  // namespace ww
