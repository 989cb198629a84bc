// Where a ground troop may stand on the shipped Level 1: on the strike road,
// clear of enemies, and nowhere else. The road lies a little above the
// surrounding land, so that the free-spot test around the ghost does not
// touch the land under the road.
#include <gtest/gtest.h>

#include "battle/ground_troop_placement.h"
#include "scenes/battle_pieces.h"
#include "support/level_battle_fixture.h"
#include "waves/pre_spwaned_character.h"

namespace ww::test {
namespace {

class LevelGroundPlacementTest : public LevelBattleTest {};

TEST_F(LevelGroundPlacementTest, AGhostMayStandOnTheStrikeRoadClearOfEnemiesOnly) {
    LoadLevel();
    StartBattle();
    PlayWithoutWaves();
    struct Case {
        const char* where;
        Vec3 spot;
        bool enemyNextToIt;
        bool valid;
    } cases[] = {
        {"the middle of the strike road", {50, 0, 30}, false, true},
        {"the road's west end", {36, 0, 28}, false, true},
        {"in front of the wall, off the strike road", {50, 0, 24}, false, false},
        {"the land beside the village", {10, 0, 10}, false, false},
        {"the strike road with an enemy on it", {50, 0, 30}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PreSpwanedCharacter ghost;
        ghost.Instantiate(GroundTroopPrefab("spikes"), c.spot, Quat{1, 0, 0, 0}, nullptr, 1.5f);
        ghost.SetCollidersAndNavMeshEnabled(false);
        Enemy* enemy = c.enemyNextToIt ? SpawnEnemy(c.spot + Vec3(0.5f, 0, 0)) : nullptr;
        Step();
        ghost.SetPosition(c.spot);
        EXPECT_EQ(ground_placement::CheckSpot(ghost), c.valid);
        ghost.Destroy();
        if (enemy) enemy->Die(false);
        Step();
    }
}

}  // namespace
}  // namespace ww::test
