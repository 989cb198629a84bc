// Turns a level's map and record into the battle scene's objects, piece by
// piece (battle_pieces.h). The battle controller is created first: the other
// components read its level record when they wake.
#include "scenes/battle_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/game_controller.h"
#include "common/scene_names.h"
#include "levels/level_colors_template.h"
#include "levels/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "scenes/battle_pieces.h"
#include "scenes/camera_rig.h"
#include "scenes/keepers.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"
#include "scenes/scenery_pieces.h"
#include "scenes/settings_pieces.h"
#include "scenes/troop_pieces.h"

namespace ww {
namespace {

void BuildBattlefield(const LevelMap& map, GameController& controller, Spawner& spawner) {
    GameObject* world = GameObject::Create("Battlefield");
    Transform* field = &world->transform();
    for (const GroundPiece& piece : map.ground) BuildGround(piece, field);
    for (const SightBlockerData& blocker : map.blockers) BuildSightBlocker(blocker, field);
    Transform* walls = &GameObject::Create("Walls", field)->transform();
    for (const WallSectionData& section : map.walls)
        BuildWallSection(section, walls, map.pathCheckerStart);
    BuildGate(map.gate, field);
    BuildVillage(map.village, controller, field);
    BuildSpawnPoints(map.spawnPoints, spawner, field);
    BuildPathChecker(map.pathCheckerStart, field);
    const TargetAreasById areas = BuildTargetAreas(map.areas, field);
    for (const ForkAreaData& fork : map.forks) BuildFork(fork, areas, field);
    for (const BuildLocationData& location : map.buildLocations)
        BuildBuildLocation(location, field);
}

// The sea around the battlefield: under the lowest ground, around all of it.
void BuildSea(const LevelMap& map) {
    Vec2 min{0, 0}, max{0, 0};
    float bottom = 0;
    bool first = true;
    for (const GroundPiece& piece : map.ground) {
        for (const Vec3& v : piece.vertices) {
            const Vec2 flat{v.x, v.z};
            min = first ? flat : glm::min(min, flat);
            max = first ? flat : glm::max(max, flat);
            bottom = first ? v.y : std::min(bottom, v.y);
            first = false;
        }
    }
    BuildBattleWater(min, max, bottom - kGroundThickness);
}

}  // namespace

bool BuildBattleScene(int number) {
    std::string error;
    std::shared_ptr<LevelInfo> level = FindLevelInfo(number, &error);
    DataResult<LevelMap> map;
    if (level) {
        // The record may name its map ("map"); the default is level_N.map.json.
        const std::string mapPath = FindLevelMapPath(number, &error);
        if (!mapPath.empty()) {
            map = LoadLevelMap(mapPath);
            error = map.error;
        }
    }
    if (!level || !map) {
        Log::Error("Level " + std::to_string(number) + " can't be played: " + error);
        Engine::current().scenes().LoadScene(kMainMenuScene);
        return false;
    }
    // The mesh comes first: obstacles, areas and agents placed below need it.
    if (!NavigationSystem::Get().Build(BuildNavMeshSource(*map.value))) {
        Engine::current().scenes().LoadScene(kMainMenuScene);
        return false;
    }
    PhysicsWorld::Get();

    const ControllerRootParts root = BuildControllerRoot(level);
    GameController& controller = *root.controller;
    BuildPool();
    BuildKeepers();
    BuildBattlefield(*map.value, controller, *root.spawner);
    const std::vector<MapPlacement>& views = map.value->camera.battle;
    const MainCameraParts camera =
        BuildMainCamera(views.empty() ? MapPlacement{} : views.front(), controller);
    BuildBattleCamera(map.value->camera, *camera.object);
    Light* sun = BuildSun();
    BuildSkybox();
    BuildSea(*map.value);
    // The painter takes the level's colours when it starts, after the controller woke.
    BuildLevelColors(sun, level->colors ? *level->colors : LevelColorsTemplate{});
    BuildRangeIndicator();
    BuildControllerSounds(controller);
    BuildHud(controller, TroopCardsOf(LoadTroopCards()));
    return true;
}

}  // namespace ww
