#pragma once
// A debugging aid: sends its agent to a fixed point every frame.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ww {

class NavMeshAgent;

class NavTest : public Component {
public:
    Ref<NavMeshAgent> agent;
    Ref<GameObject> dest;

    void Update() override;
};

}  // namespace ww
