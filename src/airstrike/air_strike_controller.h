#pragma once
// The air strike of a battle. Only what the battle controller calls exists so
// far; the strike area, the salvo and the offer come with the air strike.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace ww {

class AirStrikeController : public Component {
public:
    static inline AirStrikeController* instance = nullptr;
    static inline int totalAirstrikes = 0;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    bool HasAirstrikes() const { return totalAirstrikes > 0; }
    Routine AirstrikeRotine() { co_return; }     // the salvo comes later
    Routine ShowAirStrikePopup() { co_return; }  // the offer comes later
    // The strike-area test comes with the strike area.
    static bool IsPointOverStrikeArea(const Vec3& /*p*/) { return false; }
};

}  // namespace ww
