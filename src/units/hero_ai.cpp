#include "units/hero_ai.h"

#include "battle/game_controller.h"

namespace ww {

const std::vector<Enemy*>& HeroAI::enemies() const {
    static const std::vector<Enemy*> kNone;
    return GameController::instance ? GameController::instance->enemiesAI : kNone;
}

bool HeroAI::hasAnyEnemyInMap() const {
    return !enemies().empty();
}

void HeroAI::CalculateState(bool /*checkIfIsStuck*/) {}

bool HeroAI::FindNewTarget() {
    // The hero looks at the field but never picks a target.
    [[maybe_unused]] const bool anyEnemy = hasAnyEnemyInMap();
    return false;
}

}  // namespace ww
