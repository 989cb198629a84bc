#pragma once
// TODO(waves): Emits the enemies wave by wave. The waves themselves come with the spawner
// behaviour; the battle controller only starts it.
#include "platform/engine/component.h"

namespace ww {

class Spawner : public Component {
public:
    static inline Spawner* instance = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void StartBattle() {
    }  // TODO(waves): starting the wave routine comes with the spawner behaviour
};

}  // namespace ww
