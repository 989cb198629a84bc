#pragma once
// The physics layers the game's rules depend on. Scenes put objects on them;
// rays, overlaps and triggers pick them out with masks.
namespace ww::layers {

inline constexpr int kIgnoreRaycast = 2;   // scarecrow attraction volumes: rays pass through
inline constexpr int kEnemies = 10;        // enemies' bodies
inline constexpr int kGround = 12;         // the field: the placement ray lands here, and
                                           // what stands on it blocks a ground troop
inline constexpr int kSightBlockers = 14;  // what troops cannot see through
inline constexpr int kWaypoints = 15;      // waypoint areas and forks
inline constexpr int kPaths = 16;          // the roads: the placement ray lands here too

constexpr int Mask(int layer) {
    return 1 << layer;
}

// What a ground-troop ray may land on.
inline constexpr int kPlacementSurfaces = Mask(kGround) | Mask(kPaths);
// Colliders near a ground troop that keep it from being placed.
inline constexpr int kPlacementBlockers = Mask(kEnemies) | Mask(kGround);

}  // namespace ww::layers
