/*
 * Resends the destination each frame, so the agent follows when dest moves.
 */
#include "units/nav_test.h"

#include "platform/engine/game_object.h"
#include "platform/navigation/navigation.h"

namespace ww {

void NavTest::Update() {
    if (agent && dest) agent->SetDestination(dest->transform().position());
}

}  // namespace ww
