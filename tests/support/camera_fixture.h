#pragma once
// A battle scene (BattleTest's controller and HUD) with the game's camera
// pieces: the main camera, the position keeper with the viewpoints below, the
// input handler and the map centre it orbits.
#include <gtest/gtest.h>

#include "levels/camera_moviment.h"
#include "levels/camera_positions.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/render/render.h"
#include "scenes/battle_pieces.h"
#include "scenes/camera_rig.h"
#include "support/battle_fixture.h"

namespace ww::test {

class CameraTest : public BattleTest {
protected:
    static constexpr const char* kScene = "Camera level";  // not build index 0
    static constexpr float kStartFov = 55;
    static constexpr int kGlideFrames = 92;  // 1.5 s at 60 frames, and the frame that ends it

    MainCameraParts cam;
    BattleCameraParts rig;
    CameraPlacementsData placements = Placements();

    static MapPlacement At(Vec3 position, float yaw, float pitch = 20) {
        return {position, Euler(pitch, yaw, 0)};
    }
    static CameraPlacementsData Placements() {
        CameraPlacementsData data;
        data.battle = {At({0, 10, -10}, 0), At({10, 12, -10}, 30), At({20, 14, -10}, 60)};
        data.building = At({5, 30, -5}, 0, 80);
        data.groundBuilding = {At({0, 20, -20}, 10), At({30, 20, 40}, 190)};
        data.prebattle = At({0, 5, -30}, -20);
        data.mapCenter = {5, 0, 5};
        return data;
    }

    void SetUp() override {
        BattleTest::SetUp();
        engine->scenes().Register(kScene, [this] {
            AddBattlePieces();
            cam = BuildMainCamera(MapPlacement{}, *controller);
            cam.camera->fieldOfView = kStartFov;
            rig = BuildBattleCamera(placements, *cam.object);
        });
    }

    void LoadCameraScene() {
        engine->scenes().LoadScene(kScene);
        Step();
    }
    // The battle started by its button, the camera settled on the first view.
    void Play() {
        LoadCameraScene();
        ASSERT_TRUE(hud.startBattle->Click());
        Settle();
    }
    // Build mode entered from the playing HUD, the camera on the building view.
    void Build() {
        Play();
        controller->SwitchToBuildMode(true);
        Settle();
    }
    void Settle() {
        Step(kGlideFrames);
        ASSERT_FALSE(CameraPositions::isChanging);
    }

    Transform& Cam() { return cam.object->transform(); }
    CameraPositions& keeper() { return *rig.positions; }
    static ScriptedInput& Script() { return InputSystem::Get().Script(); }

    // Exactly on the placement, not merely close.
    void ExpectOn(const GameObject* view) {
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Cam().position(), view->transform().position()) << view->name();
        EXPECT_EQ(Cam().rotation(), view->transform().rotation()) << view->name();
    }
};

}  // namespace ww::test
