/*
 * Both handlers use fixed indices, so reordering the build's scenes changes their targets.
 */
#include "battle/load_level.h"

#include "platform/engine/engine.h"

namespace ww {

void LoadLevel::PlayButton() {
    Engine::current().scenes().LoadScene(1);
}

void LoadLevel::ReturnButton() {
    Engine::current().scenes().LoadScene(0);
}

}  // namespace ww
