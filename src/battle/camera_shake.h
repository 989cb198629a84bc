#pragma once
// A positional shake: the target jumps between random offsets around where it
// stands and comes back to it. The offsets are added to the target's local
// position as deltas, so a camera glide running at the same time still lands
// where it should.
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

struct ShakeSettings {
    float duration = 0.5f;  // seconds of game time
    float strength = 0.8f;  // distance of every offset (no fade-out)
    int vibrato = 9;        // offsets per second
    float randomness = 30;  // degrees a new direction may stray from the opposite of the last
};

// Number of offsets a shake visits before it returns to rest (at least two).
int ShakeSteps(const ShakeSettings& settings);

// The shake as a routine, hosted by the caller; it ends early when the target
// is destroyed.
Routine ShakePosition(Ref<GameObject> target, ShakeSettings settings);

}  // namespace ww
