#pragma once
// The shared range display on the ground. Building and showing the ring come
// with path checking and target areas; the battle controller only hides it.
#include "platform/engine/component.h"

namespace ww {

class TargetMesh : public Component {
public:
    static inline TargetMesh* instance = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void SetIsVisible(bool /*n*/) {}  // showing and hiding the ring comes later
    void Disable() {}                 // switching the ring off comes later
};

}  // namespace ww
