/*
 * Keeps a running FNV-1a hash of the game's state, one AddFrame per engine frame. Each value goes
 * through Fold byte by byte and changes the hash that the next one starts from, so the order of
 * the calls is part of the result: moving, adding or dropping one gives a different digest for the
 * same run.
 */
#include "battle/battle_digest.h"

#include <cstdio>

#include "airstrike/air_strike_controller.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/game_currency.h"
#include "levels/level_progression.h"
#include "platform/engine/engine.h"

namespace ww {
namespace {

// A battle over is a victory once its record says so (the victory path sets
// it before anything else can happen); otherwise it was lost.
RunOutcome OutcomeNow() {
    GameController* battle = GameController::instance;
    if (!battle || battle->state != GameController::GAME_OVER) return RunOutcome::Unfinished;
    return LevelProgression::wonLastLevel ? RunOutcome::Victory : RunOutcome::Defeat;
}

}  // namespace

const char* RunOutcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Victory:
            return "victory";
        case RunOutcome::Defeat:
            return "defeat";
        case RunOutcome::Unfinished:
            break;
    }
    return "unfinished";
}

void BattleDigest::Fold(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // FNV-1a mixes the byte in before it multiplies; the other way round is a different hash.
        hash_ ^= p[i];
        hash_ *= 1099511628211ull;  // FNV-1a's prime
    }
}

void BattleDigest::AddFrame() {
    // Counted before folding, so the first frame folds 1.
    ++frames_;
    Fold(frames_);
    for (GameObject* object : Engine::current().allObjects()) {
        // Skipped objects leave no trace, not even a placeholder.
        if (!object->activeInHierarchy() || object->isBeingDestroyed()) continue;
        Vec3 at = object->transform().position();
        Fold(at.x);
        Fold(at.y);
        Fold(at.z);
    }
    // -1 stands for a missing controller, which keeps that case apart from 0 lives.
    int lives =
        VillageLifesController::instance ? VillageLifesController::instance->currentLifes : -1;
    Fold(lives);
    Fold(GameCurrency::totalCoins);
    Fold(GameCurrency::totalDiamonts);
    Fold(AirStrikeController::totalAirstrikes);
    int state = GameController::instance ? int(GameController::instance->state) : -1;
    int substate = GameController::instance ? int(GameController::instance->substate) : -1;
    Fold(state);
    Fold(substate);
    // Once a battle has ended, its outcome stays, whatever later frames hold.
    if (outcome_ == RunOutcome::Unfinished) outcome_ = OutcomeNow();
}

std::string BattleDigest::hex() const {
    // Sixteen digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

}  // namespace ww
