// The battle scene's pieces as their builders make them from map data: each
// part wired into the component that uses it, on its layer, where the data
// puts it.
#include "scenes/battle_pieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "airstrike/air_strike_controller.h"
#include "battle/battlefield_door.h"
#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/game_over_trigger.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "economy/game_currency.h"
#include "economy/price_display.h"
#include "levels/level_info.h"
#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "profile/my_sound.h"
#include "support/engine_fixture.h"
#include "units/multiple_paths_area.h"
#include "units/nav_mesh_path_checker.h"
#include "units/target_areas.h"
#include "units/target_mesh.h"
#include "waves/spawner.h"

namespace ww {
namespace {

// Builds single pieces of the battle scene without a full level, then compares the returned parts
// with the component fields that should refer to them. Checking both sides catches a part that was
// made but never wired, or wired to the wrong field.
class BattlePiecesTest : public test::EngineTest {
protected:
    void TearDown() override {
        test::EngineTest::TearDown();
        Services::ResetToDefaults();
        // The time scale is global and some tests leave it changed by build mode or the speed
        // button, so it is put back for whichever test runs next.
        Time::timeScale = 1;
    }

    // Makes the root most tests hang their pieces on, with level number 3 and 6 lives, so the
    // checks can tell that the values came from this record.
    ControllerRootParts AddController() {
        LevelInfoData data;
        data.levelNumber = 3;
        data.villageLifes = 6;
        return BuildControllerRoot(std::make_shared<LevelInfo>(data));
    }

    // Positions pass through parent and child transforms, so they are compared with a small
    // tolerance and not exactly.
    static void ExpectNear(const Vec3& a, const Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
};

TEST_F(BattlePiecesTest, TheControllerRootCarriesTheBattlesServices) {
    ControllerRootParts parts = AddController();
    EXPECT_EQ(parts.root->name(), "GameController");
    // All six components must sit on the one root object, because the other pieces and the shared
    // instances refer to that same set.
    for (Component* c :
         std::initializer_list<Component*>{parts.controller, parts.wallet, parts.lives,
                                           parts.spawner, parts.airStrike, parts.battleEnd}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject(), parts.root);
    }
    ASSERT_TRUE(parts.controller->level);
    EXPECT_EQ(parts.controller->level->levelNumber, 3);
    // The instances are checked before any frame has run, so each component must register itself
    // as it is added and not wait for its start.
    EXPECT_EQ(GameController::instance, parts.controller);
    EXPECT_EQ(GameCurrency::instance, parts.wallet);
    EXPECT_EQ(VillageLifesController::instance, parts.lives);
    EXPECT_EQ(Spawner::instance, parts.spawner);
    EXPECT_EQ(AirStrikeController::instance, parts.airStrike);
    EXPECT_EQ(GameOverController::instance, parts.battleEnd);
    // The lives are copied from the level when the component starts, so the 6 can be read only
    // after a frame.
    Step();
    EXPECT_EQ(parts.lives->currentLifes, 6) << "the lives come from the controller's record";
}

TEST_F(BattlePiecesTest, LeavingBuildModeBeforeAnySpeedWasRecordedGoesBackToNormalSpeed) {
    ControllerRootParts parts = AddController();
    Step();
    parts.controller->StartBattle();
    parts.controller->EnterBuildModeViaTower();  // records nothing
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    // Build mode slowed the game to 0.5 without noting a speed to go back to. Leaving it must then
    // fall back to 1; taking an unset speed of 0 would freeze the battle.
    parts.controller->SwitchToBuildMode(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(BattlePiecesTest, TheSoundsAndTheHudAreTheControllers) {
    ControllerRootParts root;
    ControllerSoundParts sounds;
    HudParts hud;
    {
        // The controller, its sounds and its HUD are built inside one scope, so nothing wakes
        // until the scope closes and the controller finds every reference in place. The results
        // are declared outside because they are needed after that.
        BuildScope scene;  // one scene: the controller wakes with its HUD wired
        root = AddController();
        sounds = BuildControllerSounds(*root.controller);
        hud = BuildHud(*root.controller);
    }
    GameController& c = *root.controller;
    EXPECT_EQ(c.timeSFX.get(), sounds.speedTick);
    EXPECT_EQ(c.music.get(), sounds.music);
    EXPECT_EQ(c.winSound.get(), sounds.win);
    EXPECT_EQ(c.looseSound.get(), sounds.loose);
    // Music has to go on for the whole battle, while the win sound plays once.
    EXPECT_TRUE(sounds.music->loop);
    EXPECT_FALSE(sounds.win->loop);
    EXPECT_EQ(sounds.root->transform().parent(), &root.root->transform());

    EXPECT_EQ(c.mainCanvas.get(), hud.canvas);
    EXPECT_EQ(c.playingUI.get(), hud.flow);
    EXPECT_EQ(c.speedText.get(), hud.speedText);
    // The speed text is the button's own label, so one update by the controller changes what the
    // button shows.
    EXPECT_EQ(hud.speedButton->label(), hud.speedText);
    EXPECT_EQ(c.levelNameText.get(), hud.levelName);
    EXPECT_EQ(c.enemiesKilledText.get(), hud.enemiesKilled);
    EXPECT_EQ(c.preBattleDiamondsPrice.get(), hud.extrasPrice);
    EXPECT_EQ(root.lives->extraLifesText.get(), hud.extraLifes);
    // The flow looks its screens up by name, so a missing or misspelt node would leave the player
    // on the wrong screen. The spellings, with their mix of capitals, must match exactly.
    for (const char* node : {"Pre battle", "Game", "pause", "Game over", "You won"})
        EXPECT_NE(hud.flow->nodeView(node), nullptr) << node;

    Step();
    EXPECT_EQ(hud.flow->currentNode(), "Pre battle");
    EXPECT_EQ(hud.speedText->text, "1.0x");
    ASSERT_TRUE(hud.extrasPrice->currentPrice);
    // No extras have been bought yet, so the price is present but amounts to 0; the assertion
    // before it guards the dereference.
    EXPECT_EQ(*hud.extrasPrice->currentPrice, Price(GameCurrency::DIAMONTS, 0));

    ASSERT_TRUE(hud.startBattle->Click());
    EXPECT_EQ(c.state, GameController::PLAYING);
    EXPECT_EQ(hud.flow->currentNode(), "Game");
    // The count is taken just before the click, so a tick played earlier in the flow does not
    // disturb the comparison.
    const int ticks = sounds.speedTick->playCount();
    ASSERT_TRUE(hud.speedButton->Click());
    EXPECT_EQ(sounds.speedTick->playCount(), ticks + 1);
    // One click moves the speed from 1.0x to the next step, 2.0x, and the label must follow in the
    // same call.
    EXPECT_EQ(hud.speedText->text, "2.0x");
    ASSERT_TRUE(hud.pauseButton->Click());
    EXPECT_EQ(c.state, GameController::PAUSE);
    EXPECT_EQ(hud.flow->currentNode(), "pause");
}

TEST_F(BattlePiecesTest, AWallSectionIsBuiltFromItsDataWithEveryPartWired) {
    // The values are chosen to differ from one another and from likely defaults, so a field that
    // the builder forgets or swaps shows up in the checks.
    WallSectionData data;
    data.id = "north";
    data.position = {3, 1.5f, 4};
    data.size = {6, 3, 1};
    data.life = 250;
    data.canRepair = false;
    data.repairPrice = {PriceData::DIAMONTS, 7};
    // The obstacle has its own centre, size and turn, so the path-blocking box must be placed from
    // this data and not copied from the section, whose centre lies at z 4 and not 4.5.
    data.obstacle.center = {3, 1.5f, 4.5f};
    data.obstacle.size = {7, 3, 2};
    data.obstacle.yawDegrees = 90;
    WallSectionParts p = BuildWallSection(data);

    EXPECT_EQ(p.section->name(), "Wall north");
    EXPECT_TRUE(p.section->CompareTag(tags::kWall));
    ExpectNear(p.section->transform().position(), data.position);
    WallCollider& wall = *p.wall;
    EXPECT_EQ(wall.gameObject(), p.section);
    EXPECT_EQ(wall.maxLife, 250);
    EXPECT_FALSE(wall.canRepair);
    // The map data and the wallet each have their own currency type, so this also checks the
    // conversion from one to the other.
    EXPECT_EQ(wall.repairPrice, Price(GameCurrency::DIAMONTS, 7));

    EXPECT_EQ(p.solid->size, data.size);
    EXPECT_FALSE(p.solid->isTrigger);
    // The section has two boxes: the solid one blocks while it stands, the trigger takes over once
    // it is broken. Both being active at once would let a whole wall act as a breach.
    ASSERT_EQ(wall.solidsCollider.size(), 1u);
    EXPECT_EQ(wall.solidsCollider[0].get(), p.solid);
    EXPECT_TRUE(p.trigger->isTrigger);
    EXPECT_FALSE(p.trigger->enabled()) << "switched on only when the section breaks";
    EXPECT_EQ(wall.triggerCollider.get(), p.trigger);

    EXPECT_EQ(wall.navObstacule.get(), p.obstacle);
    ExpectNear(p.obstacle->transform().position(), data.obstacle.center);
    EXPECT_EQ(p.obstacle->size, data.obstacle.size);
    EXPECT_TRUE(p.obstacle->carving);

    // The two lists are opposites: the intact model is hidden and the rubble shown when the
    // section breaks. The rubble therefore has to start switched off.
    ASSERT_EQ(wall.disableOnDestroy.size(), 1u);
    EXPECT_EQ(wall.disableOnDestroy[0].get(), p.intact);
    ASSERT_EQ(wall.activeOnDestroy.size(), 1u);
    EXPECT_EQ(wall.activeOnDestroy[0].get(), p.rubble);
    EXPECT_TRUE(p.intact->activeSelf());
    EXPECT_FALSE(p.rubble->activeSelf());

    EXPECT_EQ(wall.lifeBar.get(), p.lifeBar);
    EXPECT_EQ(p.lifeBar->transform().parent(), &p.lifeBarHolder->transform());
    // The bar takes its width from the section's x size of 6.
    EXPECT_EQ(p.lifeBar->size.x, 6) << "the bar spans the section";
    // The section is centred at y 1.5 and is 3 high, so its top lies at 1.5 + 3 / 2 = 3 and the
    // holder must be above that.
    EXPECT_GT(p.lifeBarHolder->transform().position().y, data.position.y + data.size.y / 2)
        << "over the section";
    EXPECT_EQ(wall.repairPanel.get(), p.repairPanel);
    EXPECT_EQ(wall.priceLabel.get(), p.priceLabel);
    EXPECT_EQ(p.priceLabel->transform().parent(), &p.repairPanel->transform());

    EXPECT_EQ(wall.soundOnDestroy.get(), p.breakSound);
    EXPECT_EQ(wall.rapairSound.get(), p.repairSound);
    // Breaking and repairing need separate sources; one shared by both would make the two events
    // sound alike.
    EXPECT_NE(p.breakSound, p.repairSound);
    // The wall hides its repair panel and writes the price when it starts, so both are checked
    // after a frame.
    Step();
    EXPECT_FALSE(p.repairPanel->activeSelf());
    EXPECT_EQ(p.priceLabel->text, "7 diamonds");
}

TEST_F(BattlePiecesTest, WallEffectsAreOneShotBurstsWhereTheyAreMade) {
    WallSectionParts p = BuildWallSection(WallSectionData{});
    struct Case {
        // The case refers to the wall's own prefab field instead of holding a copy, which is fine
        // here because the wall lives through the loop.
        const Prefab& prefab;
        const char* name;
    };
    for (const Case& c : {Case{p.wall->particlesOnDestroy, kWallBreakEffectName},
                          Case{p.wall->particlesRepair, kWallRepairEffectName}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.prefab);
        // Instantiating at a point far from the section shows that the effect appears where it is
        // asked for and not where the wall stands.
        GameObject* effect = Instantiate(c.prefab, {4, 2, -1});
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), c.name);
        ExpectNear(effect->transform().position(), {4, 2, -1});
        auto* particles = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->isPlaying());
        // A looping effect would burn on after the event, and one with no duration would never be
        // seen, so both settings are checked.
        EXPECT_FALSE(particles->loop);
        EXPECT_GT(particles->duration, 0);
    }
    EXPECT_NE(std::string(kWallBreakEffectName), kWallRepairEffectName);
}

TEST_F(BattlePiecesTest, TheVillageIsTheDestinationAndHandsItsFiresAndSoundToTheLives) {
    ControllerRootParts root = AddController();
    VillageData data;
    data.destination = {30, 0, 5};
    data.fires = {{29, 3, 4}, {31, 3, 6}, {30, 4, 5}};
    VillageParts village = BuildVillage(data, *root.controller);
    // Enemies head for the transform stored in the controller, so it must be the village object
    // itself, standing at the destination from the data.
    EXPECT_EQ(root.controller->finalDestination, &village.village->transform());
    ExpectNear(village.village->transform().position(), data.destination);
    ASSERT_EQ(village.fires.size(), 3u);
    ASSERT_EQ(root.lives->destructionParticles.size(), 3u);
    // The order matters as well as the number: each fire in the lives component must be the one
    // built from the same entry of the data.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(root.lives->destructionParticles[i].get(), village.fires[i]);
        EXPECT_FALSE(village.fires[i]->gameObject()->activeSelf()) << "lit as the lives run low";
        ExpectNear(village.fires[i]->transform().position(), data.fires[i]);
    }
    EXPECT_EQ(root.lives->villageLostLifeSound.get(), village.lostLifeSound);
    Step();
    // The state is set directly, after the frame in which the components start, so a life can be
    // lost without running the whole battle flow. The sound must then play exactly once.
    root.controller->state = GameController::PLAYING;
    root.lives->LostOneLife();
    EXPECT_EQ(village.lostLifeSound->playCount(), 1);
}

TEST_F(BattlePiecesTest, TheGateIsATriggerThatCostsTheVillageALife) {
    MapBox box;
    box.center = {1, 2, 3};
    box.size = {4, 3, 2};
    // The gate object carries both the trigger box and the component that reacts to it, while the
    // door keeps a reference to that object. As a trigger, the box lets units pass through and be
    // noticed.
    GateParts gate = BuildGate(box);
    EXPECT_TRUE(gate.box->isTrigger);
    EXPECT_EQ(gate.box->size, box.size);
    EXPECT_EQ(gate.trigger->gameObject(), gate.gate);
    EXPECT_EQ(gate.door->gate.get(), gate.gate);
    ExpectNear(gate.gate->transform().position(), box.center);
}

TEST_F(BattlePiecesTest, ThePathCheckerStartsFromItsPoint) {
    PathCheckerParts parts = BuildPathChecker({7, 0, -2});
    // The checker measures from a separate start object, so that object has to stand at the given
    // point and be the one the checker refers to.
    EXPECT_EQ(parts.checker->startPos.get(), parts.start);
    ExpectNear(parts.start->transform().position(), {7, 0, -2});
    EXPECT_EQ(NavMeshPathChecker::instance, parts.checker);
    SpawnPointData spawn;
    spawn.id = "east";
    spawn.position = {1, 0, 1};
    GameObject* point = BuildSpawnPoint(spawn);
    EXPECT_EQ(point->name(), "Spawn point east");
    ExpectNear(point->transform().position(), spawn.position);
}

TEST_F(BattlePiecesTest, AreasAreLinkedWhateverTheOrderAndForksBranchInTheirDataOrder) {
    auto area = [](const char* id, const char* next) {
        TargetAreaData data;
        data.id = id;
        data.nextArea = next;
        return data;
    };
    // The capture must exist before the areas are built, because the bad name is reported during
    // the building.
    LogCapture log;
    // "a" names "b", listed after it; "c" names an area that does not exist.
    TargetAreasById areas = BuildTargetAreas({area("a", "b"), area("b", ""), area("c", "nowhere")});
    ASSERT_EQ(areas.size(), 3u);
    // Linking "a" to "b" works only if every area is created first and the names are resolved in a
    // second pass.
    EXPECT_EQ(areas.at("a")->nextArea.get(), areas.at("b"));
    EXPECT_FALSE(areas.at("b")->nextArea);
    // A name that matches no area leaves the link empty, just like an area with no next one, but
    // it is also logged so that the mistake in the map data can be found.
    EXPECT_FALSE(areas.at("c")->nextArea);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere"));
    EXPECT_EQ(areas.at("a")->name(), "Area a");
    // The area sets itself up as a waypoint when it starts, not before.
    EXPECT_FALSE(areas.at("a")->GetComponent<BoxCollider>()->isTrigger);

    ForkAreaData forkData;
    forkData.id = "split";
    // The names are out of alphabetical order with an unknown one in the middle. The result must
    // be "c" then "a": the gap closes up, and the order of the data is kept rather than the order
    // of the map of areas.
    forkData.nextAreas = {"c", "missing", "a"};
    ForkParts fork = BuildFork(forkData, areas);
    EXPECT_EQ(fork.object->name(), "Fork split");
    ASSERT_EQ(fork.fork->nextAreas.size(), 2u);
    EXPECT_EQ(fork.fork->nextAreas[0].get(), areas.at("c"));
    EXPECT_EQ(fork.fork->nextAreas[1].get(), areas.at("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing"));
}

TEST_F(BattlePiecesTest, BuildLocationsAreTaggedByKindWithTheirSpots) {
    for (bool special : {false, true}) {
        BuildLocationData data;
        data.id = special ? "tower" : "spot";
        data.position = {10, 0, 10};
        data.special = special;
        data.camera.position = {10, 8, 2};
        data.troopSpot = {10, 3, 10};
        data.groundSpot = {11, 0, 9};
        BuildLocationParts parts = BuildBuildLocation(data);
        // The tag is what tells the two kinds of location apart, so the same data is built once
        // with each setting.
        EXPECT_TRUE(parts.location->CompareTag(special ? tags::kSpecialBuildLocation
                                                       : tags::kBuildLocation));
        EXPECT_EQ(parts.buyLocation->gameObject(), parts.location);
        EXPECT_FALSE(parts.tapTarget->isTrigger) << "the tap ray hits it";
        ExpectNear(parts.cameraSpot->transform().position(), data.camera.position);
        // The spots are given in world coordinates although they hang under the location. Taken as
        // local offsets, the troop spot at (10, 3, 10) would end up at (20, 3, 20) under a
        // location at (10, 0, 10).
        ExpectNear(parts.troopSpot->transform().position(), data.troopSpot);
        ExpectNear(parts.groundSpot->transform().position(), data.groundSpot);
        EXPECT_EQ(parts.troopSpot->transform().parent(), &parts.location->transform());
    }
}

TEST_F(BattlePiecesTest, GroundPiecesLieOnTheLayerOfTheirSurfaceUnderTheirTop) {
    for (MapSurface surface : {MapSurface::Ground, MapSurface::Path}) {
        GroundPiece piece;
        piece.id = surface == MapSurface::Path ? "road" : "field";
        piece.surface = surface;
        // The rectangle is described by its centre and half sizes, so 3 by 1 becomes a slab 6 wide
        // and 2 deep, and the height of 2 is that of the surface.
        AppendRect(piece, MapRect{{0, 2, 0}, {3, 1}, 0});
        GroundParts parts = BuildGround(piece);
        const int layer = surface == MapSurface::Path ? layers::kPaths : layers::kGround;
        EXPECT_EQ(parts.object->layer(), layer);
        EXPECT_TRUE(parts.object->CompareTag(tags::kGround));
        ASSERT_EQ(parts.slabs.size(), 1u);
        BoxCollider* slab = parts.slabs[0];
        // The slab is a separate object from the piece, and a ray reports the object of the
        // collider it hits. Layer and tag therefore have to be set on the slab too.
        EXPECT_EQ(slab->gameObject()->layer(), layer);
        EXPECT_TRUE(slab->gameObject()->CompareTag(tags::kGround));
        EXPECT_FLOAT_EQ(slab->size.x, 6);
        EXPECT_FLOAT_EQ(slab->size.z, 2);
        // The slab's thickness hangs below the surface: its centre sits half a thickness lower, so
        // centre plus half the height comes back to 2. Centred on the surface instead, it would
        // lift whatever stands on it.
        const float top = slab->transform().position().y + slab->size.y / 2;
        EXPECT_NEAR(top, 2, 1e-5f) << "the box's top is the surface";
    }
    SightBlockerData blocker;
    blocker.id = "rock";
    blocker.box.size = {2, 5, 2};
    SightBlockerParts rock = BuildSightBlocker(blocker);
    // Sight blockers have a layer of their own, so a line-of-sight test can look for them without
    // also hitting the ground.
    EXPECT_EQ(rock.object->layer(), layers::kSightBlockers);
    EXPECT_EQ(rock.box->size, blocker.box.size);
}

TEST_F(BattlePiecesTest, TheMainCameraAndTheRangeIndicator) {
    ControllerRootParts root = AddController();
    MapPlacement view;
    view.position = {0, 30, -20};
    MainCameraParts camera = BuildMainCamera(view, *root.controller);
    EXPECT_EQ(Camera::main(), camera.camera);
    // The controller keeps the camera's object, not the camera component, so the check compares it
    // with the object part.
    EXPECT_EQ(root.controller->mainCamera.get(), camera.object);
    ExpectNear(camera.object->transform().position(), view.position);

    RangeIndicatorParts range = BuildRangeIndicator();
    EXPECT_EQ(TargetMesh::instance, range.mesh);
    EXPECT_EQ(range.renderer->gameObject(), range.object);
    // The range mesh must start with its top face switched off, and its renderer must sit on the
    // same object that is returned.
    EXPECT_FALSE(range.mesh->drawTop);
}

}  // namespace
}  // namespace ww
