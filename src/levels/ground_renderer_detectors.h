#pragma once
// Markers the colour painter finds the ground and path meshes by. A path
// marker also puts its object where the placement ray looks for the ground:
// the tag "Ground" and the paths' layer.
#include "platform/engine/component.h"

namespace ww {

class GroundRendererDetector : public Component {};

class GroundPathRendererDetector : public Component {
public:
    void Awake() override;
};

}  // namespace ww
