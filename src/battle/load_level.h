#pragma once
// Two buttons that load a scene by its build index, straight through the engine.
#include "platform/engine/component.h"

namespace ww {

class LoadLevel : public Component {
public:
    void PlayButton();    // the scene with build index 1
    void ReturnButton();  // the scene with build index 0
};

}  // namespace ww
