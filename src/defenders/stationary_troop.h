#pragma once
// Base of the troops that stand on build locations. Only what the range
// TODO(defenders): indicator reads exists so far; aiming and shooting come with the troops.
#include "platform/engine/component.h"

namespace ww {

class StationaryTroop : public Component {
public:
    float maxDistance = 20;  // range
};

}  // namespace ww
