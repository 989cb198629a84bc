#include "levels/camera_moviment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "levels/camera_rotation_pivot.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "support/camera_fixture.h"

namespace ww {
namespace {

using test::CameraTest;

// Degrees the map centre has turned about the vertical, from its forward axis.
float YawOf(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(CameraTest, TheCameraHangsUnderTheMapCentreOnlyInBuildMode) {
    Play();
    EXPECT_EQ(Cam().parent(), nullptr);
    controller->SwitchToBuildMode(true);
    EXPECT_EQ(Cam().parent(), &rig.mapCenter->transform());
    controller->SwitchToBuildMode(false);
    EXPECT_EQ(Cam().parent(), nullptr);
}

TEST_F(CameraTest, TheWheelZoomsWithinFifteenAndTheStartFov) {
    Play();
    Script().AtNextFrame().MoveTo({640, 360});              // the mouse shows itself
    for (int i = 0; i < 80; ++i) Script().Wheel({0, 120});  // in, hard, for 80 frames
    Step(81);
    EXPECT_EQ(cam.camera->fieldOfView, 15);
    EXPECT_EQ(rig.moviment->currentZoomSpeed, -1);  // the velocity is held to -1..1
    for (int i = 0; i < 80; ++i) Script().Wheel({0, -120});
    Step(81);
    EXPECT_EQ(cam.camera->fieldOfView, kStartFov);
}

TEST_F(CameraTest, OneWheelNotchAcceleratesThenTheZoomSlowsDown) {
    Play();
    Script().AtNextFrame().MoveTo({640, 360});
    Step();
    Script().AtNextFrame().Wheel({0, 1});
    Step();
    const float first = -1.0f / 60;  // zoomSpeedMouse × notch × frame time
    EXPECT_NEAR(rig.moviment->currentZoomSpeed, first, 1e-5f);
    EXPECT_NEAR(cam.camera->fieldOfView, kStartFov + first, 1e-4f);
    Step();
    EXPECT_NEAR(rig.moviment->currentZoomSpeed, first / (3.0f / 60 + 1), 1e-6f);
}

TEST_F(CameraTest, APinchZoomsBySixteenDegreesAnInchWithinTheRange) {
    Play();
    const float dpi = Screen::dpi;
    Script().AtNextFrame().TouchBegin(0, {400, 300}).TouchBegin(1, {400 + dpi, 300});
    Script().TouchMove(1, {400 + 2 * dpi, 300});  // one inch further apart
    Step(3);
    EXPECT_NEAR(cam.camera->fieldOfView, kStartFov - 16, 1e-3f);
    Script().TouchMove(1, {400 + 8 * dpi, 300});
    Step();
    EXPECT_EQ(cam.camera->fieldOfView, 15);
    Script().TouchMove(1, {400 + 0.2f * dpi, 300});
    Step();
    EXPECT_EQ(cam.camera->fieldOfView, kStartFov);
}

TEST_F(CameraTest, ZoomIsOnlyForThePlayingBattle) {
    Build();
    Script().AtNextFrame().MoveTo({640, 360});
    for (int i = 0; i < 20; ++i) Script().Wheel({0, 120});
    Step(22);
    EXPECT_EQ(cam.camera->fieldOfView, kStartFov);
}

TEST_F(CameraTest, AMouseDragTurnsTheMapAndItsFlickCoastsAndDiesAway) {
    Build();
    const float before = YawOf(rig.mapCenter->transform());
    const float step = Screen::dpi / 4;  // a quarter inch a frame
    const int f = Script().AtNextFrame().cursor();
    Script().Press({600, 360});
    Script().MoveTo({600 + step, 360}).MoveTo({600 + 2 * step, 360});
    Script().MoveTo({600 + 3 * step, 360});
    Script().At(f + 3).Release({600 + 3 * step, 360});  // let go while moving: a flick
    Step(2);
    // rotateSpeedTouch × frame time × inches × 2
    const float dragSpeed = 300.0f / 60 * 0.25f * 2;
    EXPECT_NEAR(rig.moviment->speed, dragSpeed, 1e-4f);
    std::vector<float> speeds{rig.moviment->speed};
    Step(2);  // the last move and the release
    for (int i = 0; i < 120; ++i) {
        Step();
        speeds.push_back(rig.moviment->speed);
    }
    // After the release the speed loses 10 per second of real time: × (1 − 10/60) a frame.
    for (std::size_t i = 2; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i], speeds[i - 1] * (1 - 10.0f / 60), 1e-5f) << i;
    EXPECT_LT(std::abs(speeds.back()), dragSpeed * 1e-6f);
    // Four drag frames plus the coast: speed × (1 + 5/6 + (5/6)² + …) after the flick.
    const float coast = dragSpeed * (1 - 10.0f / 60) / (10.0f / 60);
    EXPECT_NEAR(YawOf(rig.mapCenter->transform()) - before, 3 * dragSpeed + coast, 0.05f);
    // The camera hangs under the centre and went round with it.
    EXPECT_EQ(Cam().parent(), &rig.mapCenter->transform());
}

TEST_F(CameraTest, HoldingStillStopsTheTurnAndAReleaseWithoutMoveDoesNotCoast) {
    Build();
    Script().AtNextFrame().Press({600, 360}).MoveTo({640, 360}).Wait(3).Release({640, 360});
    Step(4);
    EXPECT_EQ(rig.moviment->speed, 0);
    Step(3);
    EXPECT_EQ(rig.moviment->speed, 0);
    EXPECT_EQ(CameraMoviment::lastCursorPos, Vec3(0, 0, 0));  // no drag in progress
}

TEST_F(CameraTest, TheHorizontalKeysTurnTheMapAtAHundredDegreesASecond) {
    Build();
    const float before = YawOf(rig.mapCenter->transform());
    Script().AtNextFrame().HoldKey(Key::RightArrow).Wait(29).ReleaseKey(Key::RightArrow);
    Step(31);  // held for 30 frames
    EXPECT_NEAR(YawOf(rig.mapCenter->transform()) - before, -100.0f * 30 / 60, 0.05f);
}

TEST_F(CameraTest, NoTurningWhileAGroundTroopIsPlaced) {
    Build();
    controller->substate = GameController::BUILDING_CHOOSING_GROUND_TROOP;
    const float before = YawOf(rig.mapCenter->transform());
    Script().AtNextFrame().HoldKey(Key::RightArrow).Wait(10).ReleaseKey(Key::RightArrow);
    Script().Drag({600, 360}, {800, 360}, 4);
    Step(20);
    EXPECT_EQ(YawOf(rig.mapCenter->transform()), before);
}

TEST_F(CameraTest, OneFingerCountsThreeTimesAMouse) {
    Build();
    const float dpi = Screen::dpi;
    Script().AtNextFrame().TouchBegin(0, {500, 300}).TouchMove(0, {500 + dpi / 10, 300});
    Step(2);
    // A tenth of an inch, three times over.
    EXPECT_NEAR(rig.moviment->speed, 300.0f / 60 * 0.3f * 2, 1e-4f);
}

TEST_F(CameraTest, ATowersPivotTakesTheCameraAndTurnsWithTheOthers) {
    Build();
    GameObject* tower = GameObject::Create("Tower pivot");
    tower->transform().SetPosition({30, 0, 30});
    tower->AddComponent<CameraRotationPivot>();
    Step();  // it starts listening
    rig.moviment->SetCamerParent(tower);
    EXPECT_EQ(Cam().parent(), &tower->transform());
    const Vec3 offset = Cam().position() - tower->transform().position();
    CameraMoviment::onRotate.Raise({0, 90, 0}, Space::World);
    const Vec3 turned = Cam().position() - tower->transform().position();
    EXPECT_NEAR(glm::length(turned), glm::length(offset), 1e-3f);  // it orbits the tower
    EXPECT_NEAR(turned.y, offset.y, 1e-3f);
    EXPECT_NEAR(turned.x, offset.z, 1e-3f);  // a quarter turn about +y takes +z to +x
    controller->SwitchToBuildMode(false);
    EXPECT_EQ(Cam().parent(), nullptr);
}

}  // namespace
}  // namespace ww
