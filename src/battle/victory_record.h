#pragma once
// What a won battle leaves behind: the level record's stars and win count,
// the unlocked next level, the player's statistics and leaderboard, and the
// saved progression.
namespace ww {

class LevelInfo;

// `level` may be null (a scene without a record): only the statistics count.
void RecordVictory(LevelInfo* level, int villageLives, int enemiesKilled);

}  // namespace ww
