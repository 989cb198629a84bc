#pragma once
// The camera's scene pieces: the placements the position keeper glides
// between, the keeper itself, and in a battle the input handler with the
// pivot it orbits while the player builds.
#include <vector>

#include "platform/engine/math.h"
#include "scenes/level_data.h"

namespace ww {

class CameraMoviment;
class CameraPositions;
class CameraRotationPivot;
class GameObject;

// "Camera placements": one object per viewpoint of the level's data ("Battle
// view 1", …, "Building view", "Ground view 1", …, "Pre-battle view") holding
// the keeper and the handler; "Map center", the pivot, at the data's centre.
// The camera is the `camera` object (the scene's main camera).
struct BattleCameraParts {
    GameObject* root = nullptr;
    CameraPositions* positions = nullptr;
    CameraMoviment* moviment = nullptr;
    GameObject* mapCenter = nullptr;
    CameraRotationPivot* pivot = nullptr;
    std::vector<GameObject*> battleViews;
    GameObject* buildingView = nullptr;
    std::vector<GameObject*> groundViews;
    GameObject* prebattleView = nullptr;  // none when the data has none
};
BattleCameraParts BuildBattleCamera(const CameraPlacementsData& data, GameObject& camera);

// The main menu's camera ("Main Camera") at the first viewpoint, with a keeper
// holding one viewpoint per level in level order ("Level view 1", …); the
// menu moves it with GoToPosition(level index).
struct MenuCameraParts {
    GameObject* camera = nullptr;
    CameraPositions* positions = nullptr;
    std::vector<GameObject*> levelViews;
};
MenuCameraParts BuildMenuCamera(const std::vector<MapPlacement>& levelViews);

// Viewpoints for islands laid in a row along +x, `kMenuIslandSpacing` apart,
// the first at the origin: each looks down at its island from the south.
inline constexpr float kMenuIslandSpacing = 60;
std::vector<MapPlacement> MenuViewpoints(int levelCount);

}  // namespace ww
