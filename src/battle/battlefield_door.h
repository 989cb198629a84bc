#pragma once
// The battlefield's door: remembers where its gate stood when the battle started.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class BattlefieldDoor : public Component {
public:
    Ref<GameObject> gate;
    Vec3 startPosition{0, 0, 0};

    void Start() override;
};

}  // namespace ww
