#include "battle/ground_troop_placement.h"

#include "airstrike/air_strike_controller.h"
#include "building/get_point_cick.h"
#include "common/physics_layers.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "settings/accessibility.h"
#include "waves/pre_spwaned_character.h"

namespace ww::ground_placement {

void FollowPointer(PreSpwanedCharacter& ghost) {
    // Without holding, the ghost follows a pointer that hovers over the field
    // (never one on the panel: reaching for the Place button must not move it).
    const bool hovering =
        Accessibility::options().toggleInsteadOfHold && !Input::PrimaryPointerOverUI();
    if (!Input::PrimaryPointerHeld() && !hovering) return;
    if (GetPointCick::HittedOnPlaneOrEnemy(true))
        ghost.SetPosition(GetPointCick::mousePosOnPlane);
    else
        Log::Debug("Touch point invalid");
}

bool CheckSpot(PreSpwanedCharacter& ghost) {
    Transform* at = ghost.TransformX();
    if (!at) return false;
    Vec3 spot = at->position();
    bool free = !Physics::CheckSphere(spot, kFreeSpotRadius, layers::kPlacementBlockers);
    if (!free || !AirStrikeController::IsPointOverStrikeArea(spot)) {
        ghost.SetColor(Accessibility::SignalColor(Signal::Warning));
        return false;
    }
    // Too close to an enemy: the button says no, the ghost keeps its colour.
    bool valid =
        !Physics::CheckSphere(spot, ghost.minDistanceFromEnemy, layers::Mask(layers::kEnemies));
    if (valid) ghost.SetOriginalColor();
    return valid;
}

}  // namespace ww::ground_placement
