#pragma once
// A crate dropped on the battlefield: some seconds after its object is
// activated it sinks one unit into the ground and is deactivated.
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ww {

class Crate : public Component {
public:
    static constexpr float kRestSeconds = 4;  // game time before it sinks
    static constexpr float kSinkSeconds = 2;  // game time the sinking takes
    static constexpr float kSinkDepth = 1;

    void OnEnable() override;

private:
    Routine SinkAndHide();
};

}  // namespace ww
