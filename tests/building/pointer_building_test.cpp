// The player's pointer on the battlefield, driven through the scripted input
// the way a finger or a mouse would: taps on build locations, the ghost of a
// ground troop dragged over the ground, the view turned by dragging.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "building/buy_location.h"
#include "building/get_point_cick.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics.h"
#include "scenes/battle_pieces.h"
#include "support/battle_fixture.h"
#include "waves/pre_spwaned_character.h"

namespace ww::test {
namespace {

using GC = GameController;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDpi = 100;  // 0.3 inches are 30 pixels
const Vec2 kCentre{kWidth / 2.0f, kHeight / 2.0f};

class PointerBuildingTest : public BattleTest {
protected:
    ScriptedInput& script() { return InputSystem::Get().Script(); }

    // The battle, playing, on a screen of known size and density with a
    // mouse, its camera at `camera`.
    void StartWithCamera(const MapPlacement& camera) {
        StartPlaying();
        script().SetScreen(kWidth, kHeight, kDpi).Connect(InputEvent::Device::Mouse);
        Step();
        BuildMainCamera(camera, *controller);
        Physics::SyncTransforms();
    }
};

// ---- taps on a build location

// The camera looks along +z at a build location 10 units ahead, whose tap
// box (3 units up, on this level without towers) is under the middle of the
// screen.
class BuildLocationTapTest : public PointerBuildingTest {
protected:
    BuyLocation* location = nullptr;

    void SetUpField() {
        StartWithCamera({{0, 3, 0}, Quat{1, 0, 0, 0}});
        BuildLocationData data;
        data.id = "A";
        data.position = {0, 0, 10};
        location = BuildBuildLocation(data).buyLocation;
        Physics::SyncTransforms();
    }
};

TEST_F(BuildLocationTapTest, OnlyAShortStillTapSelectsTheLocation) {
    struct Case {
        const char* what;
        GC::GameState state;
        int holdFrames;  // between press and release, at 60 frames a second
        Vec2 releaseOffset;
        ScriptedInput::Where where;
        Vec2 pressAt;
        bool selects;
    };
    const Case cases[] = {
        {"a short tap", GC::PLAYING, 3, {0, 0}, ScriptedInput::OverWorld, kCentre, true},
        {"a short tap while building",
         GC::BUILDING,
         3,
         {0, 0},
         ScriptedInput::OverWorld,
         kCentre,
         true},
        {"a tap that slides a little",
         GC::PLAYING,
         3,
         {20, 0},
         ScriptedInput::OverWorld,
         kCentre,
         true},
        {"a long press", GC::PLAYING, 30, {0, 0}, ScriptedInput::OverWorld, kCentre, false},
        {"a drag of 0.3 inches", GC::PLAYING, 3, {0, 30}, ScriptedInput::OverWorld, kCentre, false},
        {"a tap over the interface", GC::PLAYING, 3, {0, 0}, ScriptedInput::OverUI, kCentre, false},
        {"a tap beside the location",
         GC::PLAYING,
         3,
         {0, 0},
         ScriptedInput::OverWorld,
         {40, 40},
         false},
        {"a tap on the pre-battle panel",
         GC::PRE_PLAYING,
         3,
         {0, 0},
         ScriptedInput::OverWorld,
         kCentre,
         false},
        {"a tap while paused", GC::PAUSE, 3, {0, 0}, ScriptedInput::OverWorld, kCentre, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpField();
        controller->state = c.state;
        script().AtNextFrame().Press(c.pressAt, c.where);
        script().Wait(c.holdFrames).Release(c.pressAt + c.releaseOffset, c.where);
        Step(c.holdFrames + 3);
        EXPECT_EQ(BuyLocation::selected == location, c.selects);
        if (c.selects) {
            EXPECT_EQ(controller->state, GC::BUILDING);
            EXPECT_EQ(controller->substate, GC::BUILDING_CHOOSING_ARCHER);
            EXPECT_EQ(flow->currentNode(), BuyLocation::kChoiceNode);
        } else {
            EXPECT_EQ(controller->state, c.state);
        }
    }
}

TEST_F(BuildLocationTapTest, AFingerTapSelectsButNotWithASecondFingerDown) {
    SetUpField();
    script().AtNextFrame().Connect(InputEvent::Device::Touch);
    script().TouchBegin(1, kCentre).TouchBegin(2, {100, 100});
    script().Wait(2).TouchEnd(1, kCentre);
    Step(5);
    EXPECT_EQ(BuyLocation::selected, nullptr) << "two fingers: the release is not one tap";

    script().AtNextFrame().TouchEnd(2, {100, 100}).Wait(2).TouchTap(3, kCentre);
    Step(6);
    EXPECT_EQ(BuyLocation::selected, location);
}

// ---- the ghost of a ground troop and the view

// The camera hangs 20 units above the origin looking straight down, so
// screen right is world +x and screen up is world +z: a pointer dx, dy
// pixels from the middle of the screen is over the ground point
// (dx, dy) * 20 * tan(30 degrees) / 360 (the vertical half-height, in pixels).
Vec3 GroundUnder(Vec2 pointer) {
    const float unitsPerPixel = 20 * std::tan(glm::radians(30.0f)) / (kHeight / 2.0f);
    Vec2 d = pointer - kCentre;
    return {d.x * unitsPerPixel, 0, d.y * unitsPerPixel};
}

class GhostDragTest : public PointerBuildingTest {
protected:
    PreSpwanedCharacter* ghost = nullptr;

    void SetUpField() {
        StartWithCamera({{0, 20, 0}, AngleAxis(90, kRight)});
        GroundPiece ground;
        ground.id = "field";
        ground.rects.push_back({{0, 0, 0}, {10, 10}, 0});
        BuildGround(ground);
        controller->SwitchToBuildMode(true);
        controller->substate = GC::BUILDING_CHOOSING_GROUND_TROOP;
        auto made = std::make_shared<PreSpwanedCharacter>();
        made->characterPrefeb = GameObject::Create("Scarecrow ghost");
        made->characterPrefeb->transform().SetPosition({0, -1000, 0});
        controller->spawnedGroundCharacter = made;
        ghost = made.get();
        Physics::SyncTransforms();
        Step();
    }
    Vec3 GhostAt() const { return ghost->TransformX()->position(); }
};

TEST_F(GhostDragTest, TheGhostFollowsTheHeldPointerOneCentimetreAboveIt) {
    SetUpField();
    const Vec2 from = kCentre + Vec2{-100, -50};
    const Vec2 to = kCentre + Vec2{150, 60};
    script().AtNextFrame().Press(from).Wait(2);
    for (int step = 1; step <= 5; ++step)
        script().MoveTo(from + (to - from) * (step / 5.0f)).Wait(1);
    script().Wait(3).Release(to);
    Step(16);
    const Vec2 oneCentimetreUp{0, kDpi * 0.393701f};
    Vec3 expected = GroundUnder(to + oneCentimetreUp);
    EXPECT_NEAR(GhostAt().x, expected.x, 0.01f);
    EXPECT_NEAR(GhostAt().y, 0, 0.01f);
    EXPECT_NEAR(GhostAt().z, expected.z, 0.01f);

    // Moving without a press leaves it where it was put down.
    script().AtNextFrame().MoveTo(kCentre);
    Step(3);
    EXPECT_NEAR(GhostAt().x, expected.x, 0.01f);
}

TEST_F(GhostDragTest, APressOverTheInterfaceOrOffTheGroundLeavesTheGhostBelowTheField) {
    SetUpField();
    script().AtNextFrame().Press(kCentre, ScriptedInput::OverUI).Wait(3).Release(kCentre);
    Step(6);
    EXPECT_EQ(GhostAt().y, -1000);
    // Past the field's edge the ray finds no ground.
    script().AtNextFrame().Press({2, 2}).Wait(3).Release({2, 2});
    Step(6);
    EXPECT_EQ(GhostAt().y, -1000);
}

TEST_F(PointerBuildingTest, DraggingWhilePlayingTurnsTheViewWithoutRollingIt) {
    StartWithCamera({{0, 10, -10}, Quat{1, 0, 0, 0}});
    Transform& view = controller->mainCamera->transform();
    script().AtNextFrame().Press(kCentre).Wait(1).MoveTo(kCentre + Vec2{10, 0}).Wait(1);
    script().Release(kCentre + Vec2{10, 0});
    Step(5);
    Vec3 forward = view.forward();
    // 10 pixels at 3 degrees a pixel: the view turned 30 degrees to the right.
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 30, 0.1f);
    EXPECT_NEAR(view.right().y, 0, 1e-4f) << "no roll";

    // Two fingers never turn the view.
    Quat before = view.rotation();
    script().AtNextFrame().Connect(InputEvent::Device::Touch);
    script().TouchBegin(1, kCentre).TouchBegin(2, {50, 50});
    script().Wait(1).TouchMove(1, kCentre + Vec2{40, 0}).Wait(1);
    script().TouchEnd(1, kCentre + Vec2{40, 0}).TouchEnd(2, {50, 50});
    Step(6);
    EXPECT_NEAR(glm::dot(before, view.rotation()), 1, 1e-5f);
}

}  // namespace
}  // namespace ww::test
