#pragma once
// Finds the ground point under the pointer. Casting the pointer comes with the
// ground troop placement; the battle controller only reads the result.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ww {

class GetPointCick : public Component {
public:
    static inline GetPointCick* instance = nullptr;
    static inline Vec3 mousePosOnPlane{-1, -1, -1};

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Casting the pointer onto the ground comes later.
    static bool HittedOnPlaneOrEnemy(bool /*useOffeset*/) { return false; }
};

}  // namespace ww
