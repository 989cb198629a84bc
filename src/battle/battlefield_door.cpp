/*
 * Records where the gate stands; without one, startPosition stays zero.
 */
#include "battle/battlefield_door.h"

#include "platform/engine/game_object.h"

namespace ww {

void BattlefieldDoor::Start() {
    if (gate) startPosition = gate->transform().position();
}

}  // namespace ww
