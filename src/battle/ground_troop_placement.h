#pragma once
// Where the ghost of a ground troop may stand while the player positions it:
// it follows the ground point under the held pointer, and a spot is allowed
// when nothing blocks it, it lies on the strike area and no enemy is within
// the troop's keep-away distance.
#include "platform/engine/math.h"

namespace ww {

class PreSpwanedCharacter;

namespace ground_placement {

// Objects this close to the ghost's spot, on the enemy or ground layers,
// keep it from being placed.
inline constexpr float kFreeSpotRadius = 0.1f;

// Moves the ghost to the ground under the pointer while the pointer is held
// and points at ground or an enemy; otherwise it stays where it was.
void FollowPointer(PreSpwanedCharacter& ghost);

// Judges the ghost's current spot and tints it: red where it may not stand,
// its own colours where it may. Returns whether it may be placed there (an
// enemy inside the keep-away distance refuses it without turning it red).
bool CheckSpot(PreSpwanedCharacter& ghost);

}  // namespace ground_placement
}  // namespace ww
