#pragma once
// The parts of a troop's template that the game finds by name, and the
// animation events the troops take. The template loader requires the pivot
// and the shot spawn of every troop; the troop data requires the bucket of a
// catapult.
namespace ww::troop_parts {

inline constexpr const char* kPivot = "Pivot";           // turns towards the target (yaw only)
inline constexpr const char* kShotSpawn = "Shot spawn";  // projectiles and sight rays start here
inline constexpr const char* kBucket = "Bucket";         // where a catapult loads its stone
inline constexpr const char* kReloadBar = "Reload bar";  // the bar the prefab adds over a troop

// Animation events, called by the troops' clips at set moments.
inline constexpr const char* kShotEvent = "Shot";            // ballista: release the bolt
inline constexpr const char* kLoadRockEvent = "LoadRock";    // catapult: a stone in the bucket
inline constexpr const char* kThrowRockEvent = "ThrowRock";  // catapult: let it go
inline constexpr const char* kPlaySoundEvent = "Event_PlaySound";  // catapult: the throw's sound

// Animation states and triggers the troops play by name.
inline constexpr const char* kIdleState = "Idle";      // ballista at rest
inline constexpr const char* kShotState = "Shot";      // ballista shooting
inline constexpr const char* kThrowTrigger = "Throw";  // catapult: start a throw

}  // namespace ww::troop_parts
