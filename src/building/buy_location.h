#pragma once
// A build spot on or behind the wall. Its behaviour comes with the build
// locations; the battle controller only sets the class-wide tower flag.
#include "platform/engine/component.h"

namespace ww {

class BuyLocation : public Component {
public:
    // Copied from the level record when a battle scene is created.
    static inline bool hideTowerMesh = false;
};

}  // namespace ww
