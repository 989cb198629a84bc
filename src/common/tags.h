#pragma once
// Object tags the game's rules compare against.
namespace ww::tags {

inline constexpr const char* kEnemy = "Enemy";
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kWall = "Wall";
inline constexpr const char* kArrow = "Arrow";
inline constexpr const char* kStone = "Stone";
inline constexpr const char* kBuildLocation = "BuildLocation";
inline constexpr const char* kSpecialBuildLocation = "SpecialBuildLocation";

}  // namespace ww::tags
