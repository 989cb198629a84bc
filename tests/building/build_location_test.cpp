// Build locations: the tap box, the marker and its upgrade icon, the tower
// mesh and parts, the grey preview, and how the build modes switch the
// locations on and off.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_controller.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "building/make_object_grey.h"
#include "common/physics_layers.h"
#include "defenders/stationary_troop.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/build_menu_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;

// Puts build locations into the shared menu scene and checks how they look and react as modes
// change and troops are previewed, bought, upgraded and sold. StartBuilding comes first, then
// AddLocation, because a location takes its settings from the level and listens to the
// controller's static events. From there a test switches modes on the controller, or calls the
// location directly. The helpers read back the marker and its upgrade icon, and the static
// BuyLocation::selected carries the last tapped location from one case to the next unless it is
// reset.
GameObject* Child(BuyLocation* location, const std::string& name) {
    for (Transform* child : location->transform().children())
        if (child->gameObject()->name() == name) return child->gameObject();
    return nullptr;
}

// Asks for activeInHierarchy, so a marker whose own flag is on still counts as hidden when a
// parent is inactive. A location without a marker also counts as hidden.
bool MarkerShown(BuyLocation* location) {
    return location->arrowSprite && location->arrowSprite->gameObject()->activeInHierarchy();
}

// Reads only the icon's own flag, unlike MarkerShown, so the answer does not depend on whether
// build mode currently shows the objects above it.
bool IconShown(BuyLocation* location) {
    return location->arrowUpgradeIcon && location->arrowUpgradeIcon->activeSelf();
}

TEST_F(BuildMenuTest, TheTapBoxIsLowOnLevelsWithoutTowersAndTowerHighElsewhere) {
    struct Case {
        bool hideTowerMesh;
        Vec3 size, centre;
        float markerHeight;
    };
    // In the collider's own space the first box spans y from 1 to 7 (centre 4, half height 3) and
    // the second from -6 to 6. Both are 6 wide and 6 deep.
    const Case cases[] = {
        {true, {6, 6, 6}, {0, 4, 0}, 4},
        {false, {6, 12, 6}, {0, 0, 0}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hideTowerMesh);
        // The flag must be set before StartBuilding and AddLocation, so that the new location is
        // built for this case's kind of level.
        level->hideTowerMesh = c.hideTowerMesh;
        StartBuilding();
        BuyLocation* location = AddLocation("A", false, {0, 2, 10});
        EXPECT_EQ(location->buyCollider->size, c.size);
        EXPECT_EQ(location->buyCollider->center, c.centre);
        // The marker bobs around its base height above the location.
        controller->SwitchToBuildMode(true);
        Step();
        const float y = location->arrowSprite->transform().position().y;
        // With the location at y = 2 the base heights are 6 and 13. One step leaves the marker
        // somewhere within its swing, so the tolerance is the swing itself plus a little for float
        // rounding.
        EXPECT_NEAR(y, 2 + c.markerHeight, BuyLocation::yArrowDelta + 1e-4f);
        EXPECT_FALSE(location->arrowUpgradeIcon->activeSelf());
    }
}

TEST_F(BuildMenuTest, BuildModeShowsTheMarkersAndLeavingItHidesThem) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    EXPECT_FALSE(MarkerShown(location)) << "hidden until build mode";
    controller->SwitchToBuildMode(true);
    EXPECT_TRUE(MarkerShown(location));
    EXPECT_EQ(location->arrowSprite->transform().localScale, BuyLocation::arrowScale);
    // Guards the line above: if the constant were zero, the scales would still match while the
    // marker was invisible.
    EXPECT_NE(BuyLocation::arrowScale, Vec3(0, 0, 0));
    controller->SwitchToBuildMode(false);
    EXPECT_FALSE(MarkerShown(location));
}

TEST_F(BuildMenuTest, GroundPlacementMakesEveryLocationUntappableUntilItEnds) {
    StartBuilding();
    BuyLocation* a = AddLocation("A");
    BuyLocation* b = AddLocation("B", true, {10, 0, 10});
    controller->SwitchToBuildMode(true);
    controller->OnEnterGroundBuildMode();
    // One normal and one special location are checked, both for the tap box and for the tower
    // body, since either collider left enabled could still catch a placement tap.
    for (BuyLocation* location : {a, b}) {
        EXPECT_FALSE(location->buyCollider->enabled());
        EXPECT_FALSE(location->towerCollider->enabled());
        EXPECT_FALSE(MarkerShown(location));
    }
    controller->GoBackToBuildMode();
    for (BuyLocation* location : {a, b}) {
        EXPECT_TRUE(location->buyCollider->enabled());
        EXPECT_TRUE(location->towerCollider->enabled());
        EXPECT_TRUE(MarkerShown(location));
    }
}

TEST_F(BuildMenuTest, AGroundPlacementTapOnALocationSelectsNothing) {
    StartBuilding();
    ScriptedInput& script = InputSystem::Get().Script();
    script.SetScreen(1280, 720, 100).Connect(InputEvent::Device::Mouse);
    Step();
    BuildMainCamera({{0, 3, 0}, Quat{1, 0, 0, 0}}, *controller);
    BuyLocation* location = AddLocation("A");
    const Vec2 centre{640, 360};
    struct Case {
        bool groundMode;
        bool selects;
    };
    // The ground mode case runs first and must select nothing. The second case sends the same tap
    // outside ground mode and must select the location, which proves that the tap really hits it
    // and that the first case did not pass through a miss.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.groundMode);
        // The selection is static and would otherwise survive from an earlier test or case.
        BuyLocation::selected = nullptr;
        controller->SwitchToBuildMode(true);
        if (c.groundMode) controller->OnEnterGroundBuildMode();
        // Brings the physics bodies in line with the transforms set just before, so the tap is
        // tested against the current positions of the camera's targets.
        Physics::SyncTransforms();
        script.AtNextFrame().Tap(centre);
        // The tap is scripted for the next frame, so several frames are needed before its press
        // and release have been handled.
        Step(4);
        EXPECT_EQ(BuyLocation::selected == location, c.selects);
        // Leaves ground placement, or the menu that the tap opened, so that the next case starts
        // from plain build mode.
        controller->GoBackToBuildMode();
    }
}

TEST_F(BuildMenuTest, TwoFingersAreNeverOverTheInterfaceAndOneIsAskedForItself) {
    StartBuilding();
    ScriptedInput& script = InputSystem::Get().Script();
    script.AtNextFrame().Connect(InputEvent::Device::Touch);
    script.TouchBegin(1, {100, 100}, ScriptedInput::OverUI);
    Step(2);
    EXPECT_TRUE(BuyLocation::IsPointerOverUIObject()) << "one finger over a widget";
    // The first finger was never lifted, so from here on two are down. Both are marked as over a
    // widget, which shows that the answer turns false because of their number and not their
    // position.
    script.AtNextFrame().TouchBegin(2, {300, 300}, ScriptedInput::OverUI);
    Step(2);
    EXPECT_FALSE(BuyLocation::IsPointerOverUIObject()) << "two fingers, both over widgets";
}

TEST_F(BuildMenuTest, APreviewIsGreyAndBuyingGivesItsColoursBackButNeverTintsText) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    Select(location);
    location->SetPreview(archer->baseCharacter, true);
    Step();
    GameObject* troop = location->spawnedTroop.get();
    ASSERT_NE(troop, nullptr);
    EXPECT_EQ(troop->transform().parent(), &location->troopLocation->transform());
    // An empty name means the root of the troop. Other parts are looked up by name in the whole
    // scene, which is unambiguous here because only one troop exists.
    auto colour = [&](const std::string& name, const char* property) {
        GameObject* part = name.empty() ? troop : GameObject::Find(name);
        return part->GetComponent<MeshRenderer>()->material->GetColor(property);
    };
    EXPECT_EQ(colour("", "_BaseColor"), MakeObjectGrey::lockedColor);
    EXPECT_EQ(colour("Body", "_Color"), MakeObjectGrey::lockedColor);
    EXPECT_EQ(colour("Label", "_Color"), Color::white());
    EXPECT_EQ(troop->GetComponent<StationaryTroop>()->level, -1) << "a preview does not fight";
    // Buying keeps the preview object: the troop pointer taken before this call is used again
    // below. The same object gets its colours back, rises from level -1 to 0 and learns its
    // location.
    location->Buy();
    EXPECT_EQ(colour("", "_BaseColor"), kTroopRootColor);
    EXPECT_EQ(colour("Body", "_Color"), kTroopBodyColor);
    EXPECT_EQ(troop->GetComponent<StationaryTroop>()->level, 0);
    EXPECT_EQ(troop->GetComponent<StationaryTroop>()->location, location);
}

TEST_F(BuildMenuTest, ATroopWithoutATowerStandsOnTheGroundWithTheTowerHidden) {
    level->hideTowerMesh = false;
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    ASSERT_TRUE(location->mainTowerMesh->activeSelf());
    // The second argument says whether the troop stands on a tower. With false the mesh goes and
    // the troop hangs under the ground anchor instead of the tower anchor.
    location->SetPreview(mage->baseCharacter, false);
    EXPECT_FALSE(location->mainTowerMesh->activeSelf());
    EXPECT_EQ(location->spawnedTroop->transform().parent(),
              &location->troopLocationGround->transform());
    // Replacing the preview with a tower troop brings the mesh back, so hiding it lasts only as
    // long as the preview that asked for it.
    location->SetPreview(archer->baseCharacter, true);
    EXPECT_TRUE(location->mainTowerMesh->activeSelf());
}

TEST_F(BuildMenuTest, TowerPartsAppearLevelByLevelAndGoWithTheSale) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    // The archer has three levels and the counts below rise to 3, so the location needs exactly
    // one part for each level.
    ASSERT_EQ(location->Upgrades.size(), 3u);
    auto shownParts = [&] {
        int shown = 0;
        for (const Ref<GameObject>& part : location->Upgrades) shown += part->activeSelf();
        return shown;
    };
    EXPECT_EQ(shownParts(), 0);
    BuyOn(location, *archer);
    EXPECT_EQ(shownParts(), 1);
    EXPECT_TRUE(IconShown(location));
    // The icon stays on as long as a further level exists: after this upgrade the troop is at the
    // second of three levels, and after the next one it goes out.
    location->UpgradeTroop();
    EXPECT_EQ(shownParts(), 2);
    EXPECT_TRUE(IconShown(location));
    location->UpgradeTroop();
    EXPECT_EQ(shownParts(), 3);
    EXPECT_FALSE(IconShown(location)) << "the last level";
    location->Sell();
    EXPECT_EQ(shownParts(), 0);
    EXPECT_FALSE(IconShown(location));
    EXPECT_FALSE(location->IsSpawnedTroopActive());
}

TEST_F(BuildMenuTest, ALocationAtItsLastLevelKeepsItsMarkerAsItWasAndShowsNoIcon) {
    for (bool markerShown : {false, true}) {
        SCOPED_TRACE(markerShown);
        StartBuilding();
        BuyLocation* location = AddLocation("A");
        BuyOn(location, *tower);  // a single level: bought at its last level
        EXPECT_FALSE(IconShown(location));
        // The marker is forced into each state before ShowBuyArrow. Trying both shows that the
        // call neither turns it on nor off at the last level; with one state alone, half of that
        // would go unnoticed.
        location->arrowSprite->gameObject()->SetActive(markerShown);
        location->ShowBuyArrow();
        EXPECT_EQ(MarkerShown(location), markerShown);
        EXPECT_FALSE(IconShown(location));
    }
}

TEST_F(BuildMenuTest, SellingHidesTheTowerMeshAgainOnlyOnLevelsWithoutTowers) {
    for (bool hideTowerMesh : {true, false}) {
        SCOPED_TRACE(hideTowerMesh);
        level->hideTowerMesh = hideTowerMesh;
        StartBuilding();
        BuyLocation* location = AddLocation("A");
        EXPECT_EQ(location->mainTowerMesh->activeSelf(), !hideTowerMesh);
        // An archer needs the tower, so buying one shows the mesh even on a level that hides it.
        // The sale then has to restore the level's own setting, not simply hide or show it.
        BuyOn(location, *archer);
        EXPECT_TRUE(location->mainTowerMesh->activeSelf());
        location->Sell();
        EXPECT_EQ(location->mainTowerMesh->activeSelf(), !hideTowerMesh);
    }
}

TEST_F(BuildMenuTest, BuyingPlaysTheSpawnBurstWhereTheTroopStands) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    ASSERT_NE(controller->spawnSoldierParticles.get(), nullptr);
    const std::string name = controller->spawnSoldierParticles->gameObject()->name();
    BuyOn(location, *archer);
    int bursts = 0;
    for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>()) {
        // The burst is a copy with the same name as the controller's particle system, so the
        // original is skipped by pointer and other effects by name.
        if (p == controller->spawnSoldierParticles.get() || p->gameObject()->name() != name)
            continue;
        ++bursts;
        EXPECT_TRUE(p->isPlaying());
        EXPECT_EQ(p->transform().position(), location->troopLocation->transform().position());
    }
    EXPECT_EQ(bursts, 1);
    // 1.2 s of game time takes 1.2 / 0.5 = 2.4 s here, so 3 s is enough. The one system left
    // afterwards is the controller's original.
    StepSeconds(3);  // the burst's 1.2 s of game time at the build speed of 0.5
    EXPECT_EQ(FindObjectsOfType<ParticleSystem>().size(), 1u) << "the copy is gone once played";
}

TEST_F(BuildMenuTest, ADestroyedLocationNoLongerListensToTheBuildModes) {
    StartBuilding();
    // Other objects may already listen to this event, so the count is compared with a baseline.
    // The location adds two handlers of its own, and both must go with it.
    const std::size_t before = GC::onGoToBuildMode.SubscriberCount();
    BuyLocation* location = AddLocation("A");
    EXPECT_EQ(GC::onGoToBuildMode.SubscriberCount(), before + 2);
    EXPECT_EQ(Buy_UI_ChooseArcher::onReturnBuildMode.SubscriberCount(), 3u);
    Destroy(location->gameObject());
    // Destruction is completed during the next step, so the counts are read only after it.
    Step();
    EXPECT_EQ(GC::onGoToBuildMode.SubscriberCount(), before);
    EXPECT_EQ(Buy_UI_ChooseArcher::onReturnBuildMode.SubscriberCount(), 0u);
    EXPECT_EQ(GC::onSetTowerActive.SubscriberCount(), 0u);
    controller->SwitchToBuildMode(true);  // reaches no destroyed location
    controller->SetTowerActive(false);
}

TEST_F(BuildMenuTest, SetTowerActiveSwitchesTheCollidersAndTheMarker) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    // Build mode comes first so that the marker is up and its disappearance below means something.
    controller->SwitchToBuildMode(true);
    controller->SetTowerActive(false);
    EXPECT_FALSE(location->buyCollider->enabled());
    EXPECT_FALSE(location->towerCollider->enabled());
    EXPECT_FALSE(MarkerShown(location));
    controller->SetTowerActive(true);
    EXPECT_TRUE(location->buyCollider->enabled());
    EXPECT_TRUE(location->towerCollider->enabled());
    EXPECT_TRUE(MarkerShown(location));
}

TEST_F(BuildMenuTest, TheTowerBodyBlocksSightForOtherTroops) {
    StartBuilding();
    BuyLocation* location = AddLocation("A");
    // Sight checks find the tower by its layer, so moving this collider to another layer would let
    // troops see through it.
    EXPECT_EQ(location->towerCollider->gameObject()->layer(), layers::kSightBlockers);
    EXPECT_NE(Child(location, "Tower"), nullptr);
}

}  // namespace
}  // namespace ww::test
