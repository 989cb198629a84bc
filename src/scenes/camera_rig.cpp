/*
 * Turns viewpoint placements into scene objects and ties a CameraPositions component to them and
 * to the camera. The battle builder takes a camera that already exists and adds a map centre with
 * its pivot and a CameraMoviment; the menu builder creates and tags its own camera. Both hold a
 * BuildScope until they return, so the component fields are filled while it is still open.
 * MenuViewpoints only computes placements, in the form BuildMenuCamera takes.
 */
#include "scenes/camera_rig.h"

#include <string>

#include "levels/camera_moviment.h"
#include "levels/camera_positions.h"
#include "levels/camera_rotation_pivot.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww {
namespace {

// How a menu viewpoint looks at its island: from above and to the south.
const Vec3 kMenuViewOffset{0, 18, -34};

GameObject* Viewpoint(std::string name, const MapPlacement& placement, GameObject* parent) {
    GameObject* view = GameObject::Create(std::move(name), &parent->transform());
    view->transform().SetPositionAndRotation(placement.position, placement.rotation);
    return view;
}

// Names count from 1 and indices from 0, so placements[0] becomes "Battle view 1". The result
// keeps the order of the placements, so one index means the same viewpoint in both.
std::vector<GameObject*> Viewpoints(const std::string& name,
                                    const std::vector<MapPlacement>& placements,
                                    GameObject* parent) {
    std::vector<GameObject*> views;
    for (std::size_t i = 0; i < placements.size(); ++i)
        views.push_back(Viewpoint(name + " " + std::to_string(i + 1), placements[i], parent));
    return views;
}

std::vector<Ref<GameObject>> Refs(const std::vector<GameObject*>& objects) {
    return {objects.begin(), objects.end()};
}

}  // namespace

BattleCameraParts BuildBattleCamera(const CameraPlacementsData& data, GameObject& camera) {
    BuildScope scope;
    BattleCameraParts parts;
    parts.root = GameObject::Create("Camera placements");
    parts.battleViews = Viewpoints("Battle view", data.battle, parts.root);
    parts.buildingView = Viewpoint("Building view", data.building, parts.root);
    parts.groundViews = Viewpoints("Ground view", data.groundBuilding, parts.root);
    // Without this placement prebattleView stays null, and that null is what the positions
    // component receives below.
    if (data.prebattle)
        parts.prebattleView = Viewpoint("Pre-battle view", *data.prebattle, parts.root);

    // Created without a parent, so the pivot does not hang under the "Camera placements" object.
    parts.mapCenter = GameObject::Create("Map center");
    parts.mapCenter->transform().SetPosition(data.mapCenter);
    parts.pivot = parts.mapCenter->AddComponent<CameraRotationPivot>();

    parts.positions = parts.root->AddComponent<CameraPositions>();
    parts.positions->_cam = &camera;
    parts.positions->positions = Refs(parts.battleViews);
    parts.positions->buildingPosition = parts.buildingView;
    parts.positions->groundBuildingPositions = Refs(parts.groundViews);
    parts.positions->prebattlePosition = parts.prebattleView;

    parts.moviment = parts.root->AddComponent<CameraMoviment>();
    parts.moviment->mapCenter = parts.mapCenter;
    return parts;
}

MenuCameraParts BuildMenuCamera(const std::vector<MapPlacement>& levelViews) {
    BuildScope scope;
    MenuCameraParts parts;
    parts.camera = GameObject::Create("Main Camera");
    parts.camera->SetTag(Camera::kMainCameraTag);
    parts.camera->AddComponent<Camera>();
    // front() needs a non-empty vector; with no levels the camera keeps the transform it was
    // created with.
    if (!levelViews.empty())
        parts.camera->transform().SetPositionAndRotation(levelViews.front().position,
                                                         levelViews.front().rotation);
    GameObject* root = GameObject::Create("Camera placements");
    parts.levelViews = Viewpoints("Level view", levelViews, root);
    parts.positions = root->AddComponent<CameraPositions>();
    parts.positions->_cam = parts.camera;
    parts.positions->positions = Refs(parts.levelViews);
    parts.positions->isThisMainMenu = true;
    return parts;
}

std::vector<MapPlacement> MenuViewpoints(int levelCount) {
    std::vector<MapPlacement> views;
    for (int i = 0; i < levelCount; ++i) {
        // Index 2 puts the island at x = 60 * 2 = 120 and its viewpoint at (120, 18, -34).
        const Vec3 island{kMenuIslandSpacing * float(i), 0, 0};
        MapPlacement view;
        view.position = island + kMenuViewOffset;
        // quatLookAtLH needs a unit direction. Here it is the reversed offset (0, -18, 34) divided
        // by its length of about 38.5, the same for each island, so the views differ in position
        // only.
        view.rotation = glm::quatLookAtLH(glm::normalize(island - view.position), kUp);
        views.push_back(view);
    }
    return views;
}

}  // namespace ww
