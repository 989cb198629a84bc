/*
 * Runs one spot where a stationary troop can be previewed, bought, upgraded and sold, with the
 * marker that floats above it. A short, still press passes through TapCheck to Select, which puts
 * the battle in build mode, stores this spot in selected and opens the archer menu. SetPreview
 * fills spawnedTroop with a grey troop, and Buy turns that same object into the real one and sets
 * archerObj, which the price, level and upgrade queries read. Events subscribed to in Awake show
 * and hide the marker and switch the colliders.
 */
#include "building/buy_location.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "battle/game_controller.h"
#include "building/buy_ui_choose_archer.h"
#include "building/make_object_grey.h"
#include "defenders/stationary_troop.h"
#include "levels/camera_positions.h"
#include "levels/level_info.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui_flow.h"
#include "units/target_mesh.h"

namespace ww {
namespace {

constexpr Color kUpgradedRangeColor{0, 0, 1, 1};

// BUILDING is not in this list, so the player can go straight from one tower to another while the
// menu is open.
bool TapIgnoredInState(GameController::GameState state) {
    return state == GameController::PRE_PLAYING || state == GameController::PAUSE ||
           state == GameController::RESTART_SCREEN || state == GameController::ON_MENU;
}

// The press is over: the one finger lifted, or the mouse's left button released.
bool PointerReleased() {
    // With exactly one finger down the touch decides; in other cases the mouse button does.
    if (Input::touchSupported && Input::touchCount == 1) {
        TouchPhase phase = Input::GetTouch(0).phase;
        return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    return Input::mousePresent && Input::GetMouseButtonUp(0);
}

// The level record decides the tap box's size when the location is created;
// the class-wide copy stands in while no controller has a record.
bool LevelHidesTowers() {
    GameController* battle = GameController::instance;
    if (battle && battle->level) return battle->level->hideTowerMesh;
    return BuyLocation::hideTowerMesh;
}

void EnableCollider(const Ref<Collider>& collider, bool enabled) {
    if (collider) collider->SetEnabled(enabled);
}

}  // namespace

// ---- lifecycle

void BuyLocation::Awake() {
    subscriptions_.clear();
    // Ties a handler without parameters to an event. The subscription is kept in subscriptions_,
    // and clearing that list in OnDestroy ends it.
    auto on = [this](Event<>& event, void (BuyLocation::*handler)()) {
        subscriptions_.emplace_back(event, [this, handler] { (this->*handler)(); });
    };
    on(Buy_UI_ChooseArcher::onReturnBuildMode, &BuyLocation::ShowBuyArrow);
    on(Buy_UI_ChooseArcher::onReturnBuildMode, &BuyLocation::HideMainMesh);
    on(Buy_UI_ChooseArcher::onReturnBuildMode, &BuyLocation::DestroySpawnedTroop2);
    on(GameController::onGoToBuildMode, &BuyLocation::ShowBuyArrow);
    on(GameController::onGoToBuildMode, &BuyLocation::EnableAllColliders);
    // During ground placement the markers and colliders are off, so a touch that picks a place on
    // the field does not select a tower. Leaving the placement brings both back.
    on(GameController::onEnterGroundBuildMode, &BuyLocation::HideBuyArrow);
    on(GameController::onEnterGroundBuildMode, &BuyLocation::DisableAllColliders);
    on(GameController::onExitGroundBuildMode, &BuyLocation::ShowBuyArrow);
    on(GameController::onExitGroundBuildMode, &BuyLocation::EnableAllColliders);
    // Hides the marker but leaves the colliders on, because a tap on a tower outside build mode is
    // a way into it (see Select).
    on(GameController::onExitBuildMode, &BuyLocation::HideBuyArrow);
    towerActiveSubscription_ = Subscription<bool>(GameController::onSetTowerActive,
                                                  [this](bool on) { SetTowerActive(on); });

    if (auto* box = GetComponent<BoxCollider>()) {
        if (LevelHidesTowers()) {
            box->size = kLowTapSize;
            box->center = kLowTapCentre;
        } else {
            // Only the size changes here; the centre stays as the scene has it.
            box->size = kTowerTapSize;
        }
    }
    if (arrowUpgradeIcon) arrowUpgradeIcon->SetActive(false);
}

void BuyLocation::Start() {
    buyCollider = GetComponent<BoxCollider>();
    if (arrowSprite) {
        Transform& marker = arrowSprite->transform();
        // Remembers the marker's scale before it is shrunk to zero below, and ShowBuyArrow
        // restores it from here. A scale already set in arrowScale is kept.
        if (arrowScale == Vec3{0, 0, 0}) arrowScale = marker.localScale;
        arrowSprite->gameObject()->SetActive(false);
        marker.localScale = {0, 0, 0};
    }
    yArrowLocation =
        transform().position().y + (hideTowerMesh ? kLowMarkerHeight : kTowerMarkerHeight);
    for (const Ref<GameObject>& part : Upgrades)
        if (part) part->SetActive(false);
    // Needs no troop check of its own: HideMainMesh leaves the base visible when a bought troop
    // stands here.
    HideMainMesh();
}

void BuyLocation::Update() {
    GameController* battle = GameController::instance;
    if (!battle || battle->state != GameController::BUILDING || !arrowSprite) return;
    Transform& marker = arrowSprite->transform();
    FaceCameraHorizontally(marker);
    Vec3 at = marker.position();
    // Swings the marker by yArrowDelta above and below yArrowLocation. The height is computed from
    // that base and not from the last position, so it cannot drift, and it follows real time
    // instead of game time.
    at.y = yArrowLocation - float(std::sin(Time::realtimeSinceStartup * kBobSpeed)) * yArrowDelta;
    marker.SetPosition(at);
}

void BuyLocation::OnDestroy() {
    subscriptions_.clear();
    towerActiveSubscription_.Reset();
    // Another spot may have been selected since, and its entry must survive the end of this one.
    if (selected == this) selected = nullptr;
}

void BuyLocation::FaceCameraHorizontally(Transform& what) {
    Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 target = camera->transform().position();
    // Looks at a point level with the object, so it turns about the vertical axis and does not
    // tilt towards a camera high above.
    target.y = what.position().y;
    what.LookAt(target);
}

// ---- the troop here

StationaryTroop* BuyLocation::troop() const {
    return archerObj.get();
}

// A preview does not count: it lives in spawnedTroop, while archerObj stays empty until Buy.
bool BuyLocation::hasBrought() const {
    StationaryTroop* t = archerObj.get();
    return t && t->HasBrought();
}

bool BuyLocation::hasFutureUpgrades_Commom() const {
    // hasBrought comes first because it also proves that archerObj is set before it is used.
    return hasBrought() && archerObj->hasFutureUpgrades();
}

GameCurrency::CURRENCY BuyLocation::priceType() const {
    StationaryTroop* t = archerObj.get();
    return t ? t->GetPriceType() : GameCurrency::COINS;
}

float BuyLocation::GetDamageUpgradeDelta() const {
    StationaryTroop* t = archerObj.get();
    return t ? t->GetNextUpgradeDamage() - t->GetCurrentDamage() : 0;
}

// Subtracts the other way round from the damage delta, since a shorter cooldown is the
// improvement: going from 2 to 1.5 seconds gives 0.5.
float BuyLocation::GetCooldownUpgradeDelta() const {
    StationaryTroop* t = archerObj.get();
    return t ? t->GetCurrentCooldown() - t->GetNextCooldownTime() : 0;
}

Price BuyLocation::nextUpgradePrice() const {
    StationaryTroop* t = archerObj.get();
    return t ? t->GetNextUpgradePrice() : Price();
}

int BuyLocation::troopLevel() const {
    StationaryTroop* t = archerObj.get();
    // An empty spot needs a value below 0, because level 0 is a real level: UpgradeTroop shows
    // level + 1 parts.
    return t ? t->level : -1;
}

Price BuyLocation::GetSellPrice() const {
    StationaryTroop* t = archerObj.get();
    return t ? t->GetSellPrice() : Price();
}

// ---- taps

bool BuyLocation::IsPointerOverUIObject() {
    if (Input::touchSupported && Input::touchCount == 1)
        return Input::IsPointerOverUI(Input::GetTouch(0).fingerId);
    // Two or more fingers count as not over the interface. Without touches the mouse pointer is
    // asked.
    if (Input::touchSupported && Input::touchCount >= 2) return false;
    return Input::IsPointerOverUI(Input::kMousePointer);
}

void BuyLocation::OnPointerDown() {
    GameController* battle = GameController::instance;
    if (!battle || TapIgnoredInState(battle->state) || IsPointerOverUIObject()) return;
    StartCoroutine(TapCheck());
}

// Follows a press to its release and accepts it as a tap only if it was short and nearly still, so
// dragging the camera across a tower does not select it.
Routine BuyLocation::TapCheck() {
    Vec2 pressedAt = Input::PrimaryPointerPosition();
    double pressedTime = Time::realtimeSinceStartup;
    if (IsPointerOverUIObject()) co_return;
    co_await WaitUntil([] { return PointerReleased(); });
    // Asked again because the finger may have slid onto a button before lifting.
    if (IsPointerOverUIObject()) co_return;
    double held = Time::realtimeSinceStartup - pressedTime;
    // Dividing by the dots per inch makes the same finger movement count alike on different
    // screens: 80 pixels are half an inch at 160 dpi but a quarter at 320.
    float inches = glm::length(Input::PrimaryPointerPosition() - pressedAt) / Screen::dpi;
    if (held < kTapSeconds && inches < kTapInches) ClickedOnTower();
}

void BuyLocation::ClickedOnTower() {
    if (IsPointerOverUIObject()) return;
    Select();
}

void BuyLocation::Select() {
    GameController* battle = GameController::instance;
    if (!battle) return;
    // Tested before the state is overwritten below, so the entry into build mode runs only when
    // coming from another state.
    if (battle->state != GameController::BUILDING) battle->EnterBuildModeViaTower();
    battle->substate = GameController::BUILDING_CHOOSING_ARCHER;
    battle->state = GameController::BUILDING;
    CameraPositions* camera = CameraPositions::instance;
    if (camera) camera->GoToPosition(camPosition.get(), false);
    Buy_UI_ChooseArcher* menu = Buy_UI_ChooseArcher::instance;
    // Called while selected still names the previous spot, so the menu can deal with that one
    // before the change.
    if (menu) menu->GoToAnotherTower();
    selected = this;
    onClickTower.Invoke();
    // An empty spot has no troop to draw the target mesh for; SetPreview does it once a troop is
    // being looked at.
    if (archerObj && TargetMesh::instance) {
        TargetMesh::instance->SetMesh(archerObj.get());
        TargetMesh::instance->Active();
    }
    // Going from tower to tower stays on the same node, so it is entered only once. The flag has
    // to be cleared when that node is left, or the next selection would not go back to it.
    if (!isBuildPlaceArcherNodeActive) {
        if (battle->playingUI) battle->playingUI->GoToNode(kChoiceNode);
        isBuildPlaceArcherNodeActive = true;
    }
    // Shown after selected and the interface node are set, so the menu opens for this spot.
    if (menu) menu->Show();
    if (camera) camera->SetCamerParent(camRotationPivot.get());
}

// ---- preview, purchase, upgrade, sale

void BuyLocation::SetPreview(const Prefab& prefab, bool needBase) {
    HideBuyArrow();
    // Removes the previous preview. After Buy, spawnedTroop is the bought troop itself, so this
    // method is meant for a spot without one.
    if (spawnedTroop) Destroy(spawnedTroop.get());
    spawnedTroop.reset();
    archerObj.reset();
    if (mainTowerMesh) mainTowerMesh->SetActive(needBase);
    GameObject* spot = needBase ? troopLocation.get() : troopLocationGround.get();
    if (!spot) spot = gameObject();
    // An empty prefab leaves the spot cleared, with only the base switched as asked.
    if (!prefab) return;
    GameObject* preview =
        Instantiate(prefab, spot->transform().position(), Quat{1, 0, 0, 0}, &spot->transform());
    if (!preview) return;
    // Only spawnedTroop is set. With archerObj empty, hasBrought stays false and
    // DestroySpawnedTroop2 can still remove the preview.
    spawnedTroop = preview;
    preview->SetActive(true);
    FaceCameraHorizontally(preview->transform());
    if (auto* grey = preview->GetComponentInChildren<MakeObjectGrey>()) grey->MakeCharacterGrey();
    auto* t = preview->GetComponentInChildren<StationaryTroop>();
    if (t && TargetMesh::instance) {
        TargetMesh::instance->SetMesh(t);
        TargetMesh::instance->Active();
    }
}

// Makes the standing preview the real troop without creating another object, and does nothing when
// there is no preview.
void BuyLocation::Buy() {
    GameObject* troopObject = spawnedTroop.get();
    if (!troopObject) return;
    // The root's grey look and the first one below it.
    auto* rootGrey = troopObject->GetComponent<MakeObjectGrey>();
    if (rootGrey) rootGrey->SetOriginalColor();
    auto* firstGrey = troopObject->GetComponentInChildren<MakeObjectGrey>();
    // The search through the children can return the root's own component, so the comparison keeps
    // it from being restored twice.
    if (firstGrey && firstGrey != rootGrey) firstGrey->SetOriginalColor();
    StationaryTroop* t = troopObject->GetComponentInChildren<StationaryTroop>();
    archerObj = t;
    if (t) {
        // The link to this spot and archerObj are set before BuyAndUnlock, so the troop already
        // knows its place when it is unlocked.
        t->location = this;
        t->BuyAndUnlock();
    }
    PlaySpawnEffect();
    // Also shows the upgrade icon, unless the troop has a single level: the
    // icon tells an upgrade is available.
    UpgradeTower(1);
    // With a troop standing here the marker floats at tower height, even on levels that hide the
    // empty towers.
    yArrowLocation = transform().position().y + kTowerMarkerHeight;
}

void BuyLocation::UpgradeTroop() {
    StationaryTroop* t = archerObj.get();
    if (!t) return;
    PlaySpawnEffect();
    t->BuyUpgrade();
    if (TargetMesh::instance) {
        TargetMesh::instance->SetMesh(t, kUpgradedRangeColor);
        TargetMesh::instance->Active();
    }
    // Read after BuyUpgrade, so the parts match the troop's present level: at level 1, Upgrades[0]
    // and Upgrades[1] are shown.
    UpgradeTower(t->level + 1);
}

// Pays nothing out itself. GetSellPrice has to be read before this call, because it returns an
// empty Price once archerObj is cleared.
void BuyLocation::Sell() {
    PlaySpawnEffect();
    if (spawnedTroop) Destroy(spawnedTroop.get());
    spawnedTroop.reset();
    archerObj.reset();
    archerInfo = nullptr;
    if (arrowUpgradeIcon) arrowUpgradeIcon->SetActive(false);
    // A world height, as the marker's base after a sale always was.
    yArrowLocation = kLowMarkerHeight;
    // Must come after archerObj is reset, since HideMainMesh keeps the base while a bought troop
    // is there.
    HideMainMesh();
    UpgradeTower(0);
}

// Clears away a preview the player did not buy when the menu returns to build mode; a bought troop
// stays.
void BuyLocation::DestroySpawnedTroop2() {
    if (hasBrought() || !spawnedTroop) return;
    Destroy(spawnedTroop.get());
    spawnedTroop.reset();
    archerObj.reset();
}

// A copy of the controller's burst where the troop stands, gone once it has played.
void BuyLocation::PlaySpawnEffect() {
    GameController* battle = GameController::instance;
    ParticleSystem* source = battle ? battle->spawnSoldierParticles.get() : nullptr;
    if (!source) return;
    Vec3 at = troopLocation ? troopLocation->transform().position() : transform().position();
    GameObject* effect = GameObject::Create(source->gameObject()->name());
    effect->transform().SetPosition(at);
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->loop = false;
    particles->duration = source->duration;
    particles->Play();
    // The burst does not loop, so its object can go after one duration.
    StartCoroutine(DestroyAfter(effect, source->duration));
}

// Holds a Ref, since the object may be destroyed by something else during the wait.
Routine BuyLocation::DestroyAfter(Ref<GameObject> object, float seconds) {
    co_await WaitForSeconds(seconds);
    if (object) Destroy(object.get());
}

// ---- marker and colliders

void BuyLocation::SetMarkerActive(bool active) {
    if (arrowSprite) arrowSprite->gameObject()->SetActive(active);
}

void BuyLocation::ShowBuyArrow() {
    // A fully upgraded troop offers nothing more, so its marker is not shown. An empty spot gets
    // the marker alone, and a troop that can still improve gets the upgrade icon with it.
    if (hasBrought() && !archerObj->hasFutureUpgrades()) return;
    if (arrowUpgradeIcon) arrowUpgradeIcon->SetActive(hasBrought());
    SetMarkerActive(true);
    if (arrowSprite) {
        // Start shrank the marker to zero, so activating it without restoring the scale would show
        // nothing.
        arrowSprite->transform().localScale = arrowScale;
        arrowSprite->SetEnabled(true);
    }
    if (buyCollider) buyCollider->SetEnabled(true);
}

void BuyLocation::HideBuyArrow() {
    SetMarkerActive(false);
}

void BuyLocation::HideBuyArrow(bool /*force*/) {
    SetMarkerActive(false);
}

void BuyLocation::EnableAllColliders() {
    if (buyCollider) buyCollider->SetEnabled(true);
    EnableCollider(towerCollider, true);
}

void BuyLocation::DisableAllColliders() {
    if (buyCollider) buyCollider->SetEnabled(false);
    EnableCollider(towerCollider, false);
}

void BuyLocation::SetTowerActive(bool active) {
    if (active) {
        EnableAllColliders();
        ShowBuyArrow();
    } else {
        DisableAllColliders();
        HideBuyArrow();
    }
}

// Applies where towers are hidden and the spot is free, so the base under a bought troop is left
// alone.
void BuyLocation::HideMainMesh() {
    if (hideTowerMesh && mainTowerMesh && !hasBrought()) mainTowerMesh->SetActive(false);
}

// The index is a number of parts, not a position: 2 shows the first two and hides the rest, and 0
// hides all. The icon is taken from the troop itself, so after a sale it goes out.
void BuyLocation::UpgradeTower(int index) {
    for (int i = 0; i < int(Upgrades.size()); ++i)
        if (Upgrades[i]) Upgrades[i]->SetActive(i < index);
    if (arrowUpgradeIcon) {
        StationaryTroop* t = archerObj.get();
        arrowUpgradeIcon->SetActive(t && t->hasFutureUpgrades());
    }
}

}  // namespace ww
