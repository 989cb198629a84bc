/*
 * Gives a path marker's object the ground tag and the paths layer when it awakes.
 */
#include "levels/ground_renderer_detectors.h"

#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/engine/game_object.h"

namespace ww {

void GroundPathRendererDetector::Awake() {
    gameObject()->SetTag(tags::kGround);
    gameObject()->SetLayer(layers::kPaths);
}

}  // namespace ww
