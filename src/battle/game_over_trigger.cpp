/*
 * Turns the object's collider into a trigger and answers enemies entering it; objects with another
 * tag are ignored.
 */
#include "battle/game_over_trigger.h"

#include "battle/battle_stats.h"
#include "battle/village_lifes_controller.h"
#include "common/tags.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "units/enemy.h"

namespace ww {

void GameOverTrigger::Start() {
    if (auto* collider = GetComponent<Collider>()) collider->isTrigger = true;
}

void GameOverTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(tags::kEnemy)) return;
    ++BattleStats::enemiesAtGate;
    // Without a lives controller the enemy is still counted and deactivated, but no life is lost.
    if (VillageLifesController::instance) VillageLifesController::instance->LostOneLife();
    if (Enemy* enemy = other.GetComponent<Enemy>()) enemy->DesativarInimigo();
}

}  // namespace ww
