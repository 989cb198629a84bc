/*
 * Holds the life of one wall section and switches its scene objects between standing and broken.
 * ReciveDamage drains life, and the blow that empties it runs DestroyWall; Rapair sets the same
 * switches back. The repair panel follows the battle's build-mode events, and a tap on a broken
 * section with its panel showing pays and repairs. Being broken is not stored but read from life,
 * so life must be changed before anything that asks isBroken.
 */
#include "battle/wall_collider.h"

#include "battle/game_controller.h"
#include "economy/game_currency.h"
#include "platform/engine/game_object.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "profile/my_sound.h"
#include "units/nav_mesh_path_checker.h"

namespace ww {

namespace {

// The repair price as the panel shows it, e.g. "150 coins".
std::string PriceText(const Price& price) {
    // Indexed by the number of the currency, so the order must follow that enumeration. A value
    // outside the four leaves the name empty and shows the cost alone.
    static const char* const kNames[] = {"coins", "diamonds", "air strikes", "lives"};
    const int kind = int(price.currency);
    const char* name = kind >= 0 && kind < 4 ? kNames[kind] : "";
    return std::to_string(price.cost) + " " + name;
}

}  // namespace

void WallCollider::Start() {
    if (!navObstacule) navObstacule = GetComponent<NavMeshObstacle>();
    life = maxLife;
    // The full width is kept once here, because UpdateLifeBar overwrites the bar's own width.
    if (lifeBar) lifeBarSize = lifeBar->size.x;
    if (repairPanel) repairPanel->SetActive(false);
    if (priceLabel) priceLabel->text = PriceText(repairPrice);
}

void WallCollider::OnEnable() {
    goToBuildMode_ = Subscription<>(GameController::onGoToBuildMode, [this] { ShowRepairPanel(); });
    exitBuildMode_ = Subscription<>(GameController::onExitBuildMode, [this] { HideRepairPanel(); });
}

void WallCollider::OnDisable() {
    goToBuildMode_.Reset();
    exitBuildMode_.Reset();
}

// Blows on a broken section are turned away, so the destruction effects run once per break and not
// with each further hit.
bool WallCollider::ReciveDamage(float d) {
    if (!GameController::CanUpdate() || isBroken()) return false;
    life -= d;
    UpdateLifeBar();
    if (!isBroken()) return false;
    DestroyWall();
    return true;
}

// Scales from the stored full width, so repeated blows do not compound: a bar 2 wide with 25 of
// 100 life left becomes 0.5.
void WallCollider::UpdateLifeBar() {
    if (lifeBar && maxLife != 0) lifeBar->size.x = lifeBarSize * life / maxLife;
}

void WallCollider::DestroyWall() {
    if (GameController::instance) GameController::instance->ShakeCamera();
    if (soundOnDestroy) soundOnDestroy->Play();
    if (navObstacule) navObstacule->SetEnabled(false);  // the gap opens for walking
    if (particlesOnDestroy) Instantiate(particlesOnDestroy, transform().position());
    // Raised after the obstacle is off, so a listener that plans the road again can already find
    // the gap.
    if (onWallDestroyed.HasSubscribers()) onWallDestroyed.Raise();
    SetActiveAll(disableOnDestroy, false);
    SetActiveAll(activeOnDestroy, true);
    SetSolidsEnabled(false);
    if (triggerCollider) triggerCollider->SetEnabled(true);  // a broken section can still be tapped
    SetLifeBarShown(false);
}

void WallCollider::Rapair() {
    if (!canRepair) return;
    life = maxLife;
    if (particlesRepair) Instantiate(particlesRepair, transform().position());
    if (rapairSound) rapairSound->Play();
    UpdateLifeBar();
    SetLifeBarShown(true);
    HideRepairPanel();
    // The obstacle must be back before CheckPath below, or the check would still see an open gap.
    if (navObstacule) navObstacule->SetEnabled(true);
    SetActiveAll(disableOnDestroy, true);
    SetActiveAll(activeOnDestroy, false);
    SetSolidsEnabled(true);
    // The gap is closed again: the standing answer about the road must not
    // keep reporting it open until something else breaks.
    if (NavMeshPathChecker::instance) NavMeshPathChecker::instance->CheckPath();
}

void WallCollider::ShowRepairPanel() {
    if (repairPanel && canRepair && isBroken()) repairPanel->SetActive(true);
}

void WallCollider::HideRepairPanel() {
    if (repairPanel) repairPanel->SetActive(false);
}

void WallCollider::OnPointerDown() {
    // ShowRepairPanel opens the panel only for a broken section that can be repaired, so its being
    // visible is tested before any money is taken.
    if (!isBroken() || !repairPanel || !repairPanel->activeSelf()) return;
    GameCurrency* wallet = GameCurrency::instance;
    if (!wallet || !wallet->CanBuy(repairPrice, true)) return;
    wallet->Buy(repairPrice);
    Rapair();
}

void WallCollider::SetActiveAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (auto& object : objects)
        if (object) object->SetActive(active);
}

void WallCollider::SetSolidsEnabled(bool enabled) {
    for (auto& collider : solidsCollider)
        if (collider) collider->SetEnabled(enabled);
}

void WallCollider::SetLifeBarShown(bool shown) {
    if (!lifeBar) return;
    // Switches the bar's parent, so whatever else hangs under it disappears and returns with the
    // bar.
    if (Transform* parent = lifeBar->transform().parent()) parent->gameObject()->SetActive(shown);
}

}  // namespace ww
