/*
 * Moves the object along a sine each frame, always measured from the position stored in Start, so
 * the bobbing cannot drift.
 */
#include "levels/floating_island.h"

#include <cmath>

#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace ww {

void FloatingIsland::Start() {
    startPosition_ = transform().position();
    sum = Random::Range(0, 10);
}

void FloatingIsland::Update() {
    const float phase = float(Time::timeSinceLevelLoad) * Speed + float(sum);
    transform().SetPosition(startPosition_ + kUp * (ampitude * std::sin(phase)));
}

}  // namespace ww
