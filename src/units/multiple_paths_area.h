#pragma once
// A fork: enemies entering it are sent to one of the next areas at random. A
// branch that a placed ground troop lengthens by more than kDetourLimit is
// dropped for good.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Collider;
class TargetAreas;

class MultiplePathsArea : public Component {
public:
    static constexpr float kDetourLimit = 5;

    std::vector<Ref<TargetAreas>> nextAreas;

    void RecalculateDistances();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // The walking length from the fork to `area`, or a negative value when
    // no path is found.
    float MeasurePath(TargetAreas& area) const;

    Subscription<> groundTroopPlaced_;
};

}  // namespace ww
