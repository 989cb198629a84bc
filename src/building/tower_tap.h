#pragma once
// A tap on a build location's tower is a tap on the location. The tower's
// body is a solid box (it hides enemies from troops behind it), so a tap
// aimed at a location seen from the side lands on the tower before it
// reaches the location's tap box; without this the tap would be lost.
#include "building/buy_location.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace ww {

class TowerTap : public Component {
public:
    void OnPointerDown() override {
        Transform* parent = transform().parent();
        if (!parent) return;
        if (auto* location = parent->gameObject()->GetComponent<BuyLocation>())
            location->OnPointerDown();
    }
};

}  // namespace ww
