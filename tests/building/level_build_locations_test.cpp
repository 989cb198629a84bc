// The build locations of the shipped Level 1, as its scene builder makes
// them: a level that shows its towers, ten locations of which two are
// special, each opening the troop choice menu when tapped.
#include <gtest/gtest.h>

#include <vector>

#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "common/tags.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;

class LevelBuildLocationsTest : public LevelBattleTest {};

TEST_F(LevelBuildLocationsTest, EveryLocationHasItsTowerItsTapBoxAndItsMarkerHidden) {
    LoadLevel();
    std::vector<BuyLocation*> locations = FindObjectsOfType<BuyLocation>();
    ASSERT_EQ(locations.size(), 10u);
    int special = 0;
    for (BuyLocation* location : locations) {
        SCOPED_TRACE(location->gameObject()->name());
        special += location->isSpecial;
        EXPECT_EQ(location->CompareTag(tags::kSpecialBuildLocation), location->isSpecial);
        // Level 1 shows its towers: the box is tower-high and the tower stands.
        EXPECT_EQ(location->buyCollider->size, BuyLocation::kTowerTapSize);
        EXPECT_TRUE(location->mainTowerMesh->activeSelf());
        EXPECT_FALSE(location->arrowSprite->gameObject()->activeSelf());
        EXPECT_FALSE(location->IsSpawnedTroopActive());
    }
    EXPECT_EQ(special, 2);
    EXPECT_NE(Buy_UI_ChooseArcher::instance, nullptr);
}

TEST_F(LevelBuildLocationsTest, ATappedLocationOpensTheMenuAndReturnGoesBackToTheGame) {
    LoadLevel();
    StartBattle();
    BuyLocation* location = FindObjectsOfType<BuyLocation>().front();
    location->ClickedOnTower();
    Step();
    EXPECT_EQ(controller->state, GC::BUILDING);
    EXPECT_EQ(controller->substate, GC::BUILDING_CHOOSING_ARCHER);
    EXPECT_EQ(BuyLocation::selected, location);
    EXPECT_EQ(controller->playingUI->currentNode(), BuyLocation::kChoiceNode);
    for (BuyLocation* other : FindObjectsOfType<BuyLocation>()) {
        if (other != location) {
            EXPECT_TRUE(other->arrowSprite->gameObject()->activeSelf());
        }
    }
    ASSERT_TRUE(UI::Click("Return"));
    EXPECT_EQ(controller->substate, GC::BUILDING_MAIN);
    EXPECT_EQ(controller->playingUI->currentNode(), "Game");
    for (BuyLocation* each : FindObjectsOfType<BuyLocation>())
        EXPECT_TRUE(each->arrowSprite->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ww::test
