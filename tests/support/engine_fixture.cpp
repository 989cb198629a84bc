#include "support/engine_fixture.h"

#include "scenes/class_wide_state.h"

namespace ww::test {

std::unique_ptr<Engine> EngineTest::MakeEngine() {
    RegisterClassWideState();  // before the engine: its creation runs the resets
    return std::make_unique<Engine>();
}

}  // namespace ww::test
