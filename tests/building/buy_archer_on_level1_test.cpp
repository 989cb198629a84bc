// A player's purchase on the shipped Level 1, done the way a player does it:
// the build button, a tap on a build location where the camera shows it, the
// archer's card, buy, back, and out of build mode. The archer then kills an
// enemy walking past.
#include <gtest/gtest.h>

#include <string>

#include "building/buy_location.h"
#include "defenders/stationary_troop.h"
#include "economy/game_currency.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/level_battle_fixture.h"
#include "units/enemy.h"

namespace ww::test {
namespace {

class BuyArcherOnLevel1Test : public LevelBattleTest {
protected:
    BuyLocation* Location(const std::string& id) {
        for (BuyLocation* l : FindObjectsOfType<BuyLocation>())
            if (l->gameObject()->name() == "Build location " + id) return l;
        return nullptr;
    }

    // A tap where the main camera shows the location's tap box.
    void TapOn(BuyLocation& location) {
        Aabb box = location.buyCollider->bounds();
        Vec2 screen;
        ASSERT_TRUE(Camera::main()->WorldToScreenPoint((box.min + box.max) * 0.5f, screen));
        InputSystem::Get().Script().AtNextFrame().Tap(screen);
        Step(3);
    }
};

TEST_F(BuyArcherOnLevel1Test, AnArcherBoughtThroughTheMenuKillsAnEnemyWalkingPast) {
    LoadLevel();
    StartBattle();
    PlayWithoutWaves();
    BuyLocation* location = Location("b_meet_west");
    ASSERT_NE(location, nullptr);
    const int coins = GameCurrency::totalCoins;

    ASSERT_TRUE(UI::Click("Build"));
    Step();
    ASSERT_EQ(controller->state, GameController::BUILDING);
    TapOn(*location);
    ASSERT_EQ(BuyLocation::selected, location) << "the tap opened this location's menu";
    ASSERT_EQ(controller->playingUI->currentNode(), BuyLocation::kChoiceNode);
    ASSERT_TRUE(UI::Click("Card archername"));
    Step();
    ASSERT_TRUE(location->IsSpawnedTroopActive()) << "the card put a preview on the location";
    EXPECT_FALSE(location->hasBrought());
    ASSERT_TRUE(UI::Click("Buy"));
    Step();
    ASSERT_TRUE(location->hasBrought());
    StationaryTroop* archer = location->troop();
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(GameCurrency::totalCoins, coins - archer->GetFirstPrice().cost);
    ASSERT_TRUE(UI::Click("Return"));
    ASSERT_TRUE(UI::Click("Build"));
    Step();
    ASSERT_EQ(controller->state, GameController::PLAYING);

    Enemy* enemy = SpawnEnemy({18, 0, 50});  // on the west road, bound for the wall
    const int killsBefore = controller->enemiesKilled;
    for (int frame = 0; frame < 60 * 60 && enemy->life > 0; ++frame) Step();
    EXPECT_LE(enemy->life, 0);
    EXPECT_EQ(controller->enemiesKilled, killsBefore + 1);
}

}  // namespace
}  // namespace ww::test
