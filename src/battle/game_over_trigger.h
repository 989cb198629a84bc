#pragma once
// The village gate: every enemy that walks into it costs the village a life
// and leaves the battle without paying coins.
#include "platform/engine/component.h"

namespace ww {

class Collider;

class GameOverTrigger : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ww
