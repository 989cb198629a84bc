#pragma once
// A build spot on or behind the wall, holding at most one stationary troop.
//
// A short tap on it (shorter than kTapSeconds, moved less than kTapInches)
// selects it: the battle goes into build mode with this location chosen, the
// camera goes to the location's own viewpoint and the troop choice menu opens
// for it. Longer presses and drags are left to the camera, so the view can be
// dragged across build locations; taps over the interface, and taps while the
// battle is not building or playing, are ignored.
//
// A location is empty, previewing (a grey copy of the troop the player looks
// at, level -1, harmless) or built (the bought troop, level 0 up to its last
// level). The location never charges or pays: the choice menu moves the
// money first and only then calls Buy, UpgradeTroop or Sell.
//
// While the player builds, a marker bobs above the location (arrowSprite),
// with an upgrade icon while the troop here can be upgraded; a troop at its
// last level shows no marker at all. Entering ground placement hides every
// marker and makes every location untappable until that mode is left.
#include <string>
#include <vector>

#include "economy/game_currency.h"
#include "economy/price.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_event.h"

namespace ww {

class BoxCollider;
class Collider;
class SpriteRenderer;
class StationaryTroop;
struct CharacterInfo;

class BuyLocation : public Component {
public:
    static constexpr float kTapSeconds = 0.4f;  // real time from press to release
    static constexpr float kTapInches = 0.3f;   // pointer travel, pixels / Screen::dpi
    static inline const std::string kChoiceNode = "Build Place Archer";
    // The tap box: low when the level shows no towers, tower-high otherwise.
    static constexpr Vec3 kLowTapSize{6, 6, 6};
    static constexpr Vec3 kLowTapCentre{0, 4, 0};
    static constexpr Vec3 kTowerTapSize{6, 12, 6};
    // The marker's height above the location, without and with a tower.
    static constexpr float kLowMarkerHeight = 4;
    static constexpr float kTowerMarkerHeight = 11;
    static constexpr float kBobSpeed = 2.5f;  // radians of the bobbing per real second

    static inline Vec3 arrowScale{0, 0, 0};  // the marker's scale, from the first location started
    static inline int yArrowDelta = 1;       // how far the marker bobs
    // Copied from the level record when a battle scene is created.
    static inline bool hideTowerMesh = false;
    static inline BuyLocation* selected = nullptr;  // the location the choice menu works on
    static inline bool isBuildPlaceArcherNodeActive = false;  // the choice panel is up

    // Scene data.
    Ref<GameObject> camPosition;          // where the camera goes when this location is selected
    Ref<GameObject> camRotationPivot;     // the camera's parent while it is selected
    Ref<GameObject> troopLocation;        // where a troop that needs a tower stands
    Ref<GameObject> troopLocationGround;  // where a troop without a tower stands
    bool isSpecial = false;               // offers the special troops instead
    Ref<SpriteRenderer> arrowSprite;      // the bobbing marker
    Ref<Collider> towerCollider;          // the tower's body; its troop sees through it
    Ref<GameObject> mainTowerMesh;
    Ref<GameObject> arrowUpgradeIcon;  // the marker's "upgrade available" variant
    // Tower parts shown with the troop's level: entry i while level + 1 > i.
    std::vector<Ref<GameObject>> Upgrades;
    UIEvent<> onClickTower;  // invoked when the location is selected

    // State.
    Ref<BoxCollider> buyCollider;               // the tap box: this component's own collider
    const CharacterInfo* archerInfo = nullptr;  // card of the troop bought here
    Ref<GameObject> spawnedTroop;               // the preview while not bought, then the troop

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnDestroy() override;

    // Read-only properties of the troop here.
    bool hasBrought() const;  // a bought troop stands here
    bool hasFutureUpgrades_Commom() const;
    GameCurrency::CURRENCY priceType() const;
    float GetDamageUpgradeDelta() const;    // damage the next level adds
    float GetCooldownUpgradeDelta() const;  // reload seconds the next level saves
    Price nextUpgradePrice() const;
    int troopLevel() const;          // -1 without a bought troop
    StationaryTroop* troop() const;  // the bought troop, or none

    virtual bool GetHasBrought() const { return hasBrought(); }
    virtual void SetTowerActive(bool active);
    // Selects this location (see the file comment); ignored while the
    // pointer is over the interface.
    virtual void ClickedOnTower();
    // Selects this location wherever the pointer is: a key or controller
    // button chose it, not a tap.
    void Select();
    // Makes the preview the real troop at level 0; the price is already paid.
    virtual void Buy();
    // One level up; the price is already paid.
    virtual void UpgradeTroop();
    virtual Price GetUpgradePrice() const { return nextUpgradePrice(); }

    // Puts a grey copy of `prefab` on the tower spot (needBase) or the ground
    // spot, replacing any troop that stood here, and shows its range.
    void SetPreview(const Prefab& prefab, bool needBase);
    // Removes the troop; the refund is already paid.
    void Sell();
    Price GetSellPrice() const;

    // The marker and the colliders as the build modes switch.
    void ShowBuyArrow();
    void HideBuyArrow();
    void HideBuyArrow(bool force);
    void EnableAllColliders();
    void DisableAllColliders();
    // On levels without towers, an empty location shows no tower mesh.
    void HideMainMesh();
    void UpgradeTower(int index);
    // Drops an unbought preview; a bought troop stays.
    void DestroySpawnedTroop2();
    bool IsSpawnedTroopActive() const { return bool(spawnedTroop); }

    // Whether the pointer is over an interface element: the finger's answer
    // with exactly one finger down, never with two or more, else the mouse's.
    static bool IsPointerOverUIObject();

private:
    Routine TapCheck();
    void PlaySpawnEffect();
    Routine DestroyAfter(Ref<GameObject> object, float seconds);
    void SetMarkerActive(bool active);
    void FaceCameraHorizontally(Transform& what);

    float yArrowLocation = 0;  // the marker's height before bobbing
    Ref<StationaryTroop> archerObj;
    std::vector<Subscription<>> subscriptions_;
    Subscription<bool> towerActiveSubscription_;
};

}  // namespace ww
