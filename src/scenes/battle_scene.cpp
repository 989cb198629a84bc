// Turns a level's map and record into the battle scene's objects. The battle
// controller is created first: the other components read its level record
// when they wake.
#include "scenes/battle_scene.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "airstrike/air_strike_controller.h"
#include "battle/battlefield_door.h"
#include "battle/game_controller.h"
#include "battle/game_over_trigger.h"
#include "battle/vida_muro.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/battle_hud.h"
#include "scenes/game_scenes.h"
#include "scenes/keepers.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"
#include "units/multiple_paths_area.h"
#include "units/nav_mesh_path_checker.h"
#include "units/target_areas.h"
#include "units/target_mesh.h"
#include "waves/spawner.h"

namespace ww {

namespace {

constexpr float kGroundThickness = 0.2f;

GameObject* CreateAt(std::string name, const Vec3& position, Transform* parent = nullptr,
                     float yawDegrees = 0) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->transform().SetPosition(position);
    if (yawDegrees != 0) object->transform().SetRotation(AngleAxis(yawDegrees, kUp));
    return object;
}

BoxCollider* AddBox(GameObject* object, const Vec3& size, bool trigger = false) {
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

GameObject* CreateBoxObject(std::string name, const MapBox& box, Transform* parent = nullptr) {
    GameObject* object = CreateAt(std::move(name), box.center, parent, box.yawDegrees);
    AddBox(object, box.size);
    return object;
}

// ---- the controller and the services of one battle

GameController* BuildController(const std::shared_ptr<LevelInfo>& level) {
    GameObject* root = GameObject::Create("GameController");
    auto* controller = root->AddComponent<GameController>();
    controller->level = level;
    root->AddComponent<GameCurrency>();
    root->AddComponent<VillageLifesController>();
    root->AddComponent<Spawner>();
    root->AddComponent<AirStrikeController>();
    return controller;
}

// ---- the ground: what agents walk on and the placement ray hits

void BuildGround(const LevelMap& map, Transform* parent) {
    for (const GroundPiece& piece : map.ground) {
        GameObject* object = GameObject::Create("Ground " + piece.id, parent);
        object->SetTag(tags::kGround);
        object->SetLayer(piece.surface == MapSurface::Path ? layers::kPaths : layers::kGround);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = piece.id;
        mesh->vertices = piece.vertices;
        mesh->triangles = piece.indices;
        object->AddComponent<MeshFilter>()->mesh = mesh;
        object->AddComponent<MeshRenderer>()->material->SetColor(
            "_BaseColor", piece.surface == MapSurface::Path ? Color{0.76f, 0.65f, 0.45f, 1}
                                                            : Color{0.35f, 0.6f, 0.3f, 1});
        // Rectangles get thin boxes whose top is the surface.
        for (const MapRect& rect : piece.rects) {
            GameObject* slab = CreateAt("Slab", rect.center - Vec3{0, kGroundThickness / 2, 0},
                                        &object->transform(), rect.yawDegrees);
            slab->SetTag(tags::kGround);
            slab->SetLayer(object->layer());
            AddBox(slab, {rect.halfSize.x * 2, kGroundThickness, rect.halfSize.y * 2});
        }
    }
}

void BuildSightBlockers(const LevelMap& map, Transform* parent) {
    for (const SightBlockerData& blocker : map.blockers)
        CreateBoxObject("Sight blocker " + blocker.id, blocker.box, parent)
            ->SetLayer(layers::kSightBlockers);
}

// ---- the wall

GameObject* CreateChild(std::string name, GameObject* parent,
                        const Vec3& localPosition = {0, 0, 0}) {
    GameObject* child = GameObject::Create(std::move(name), &parent->transform());
    child->transform().localPosition = localPosition;
    return child;
}

void BuildWallSection(const WallSectionData& data, Transform* parent) {
    GameObject* section = CreateAt("Wall " + data.id, data.position, parent, data.yawDegrees);
    section->SetTag(tags::kWall);
    section->AddComponent<VidaMuro>();
    auto* wall = section->AddComponent<WallCollider>();
    wall->maxLife = wall->life = data.life;
    wall->canRepair = data.canRepair;
    wall->repairPrice =
        Price(GameCurrency::CURRENCY(data.repairPrice.currency), data.repairPrice.amount);

    wall->solidsCollider.push_back(AddBox(section, data.size));
    BoxCollider* trigger = AddBox(section, data.size, true);
    trigger->SetEnabled(false);  // switched on when the section breaks, so rubble can be tapped
    wall->triggerCollider = trigger;

    // The carving box is authored in world space and may be larger than the wall.
    GameObject* obstacleObject =
        CreateAt("Obstacle", data.obstacle.center, &section->transform(), data.obstacle.yawDegrees);
    auto* obstacle = obstacleObject->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacle::Shape::Box;
    obstacle->size = data.obstacle.size;
    obstacle->carving = true;
    wall->navObstacule = obstacle;

    wall->disableOnDestroy.push_back(CreateChild("Intact", section));
    GameObject* rubble = CreateChild("Rubble", section);
    rubble->SetActive(false);
    wall->activeOnDestroy.push_back(rubble);

    GameObject* barHolder = CreateChild("Life bar", section, {0, data.size.y / 2 + 1, 0});
    auto* bar = CreateChild("Bar", barHolder)->AddComponent<SpriteRenderer>();
    bar->sprite = "life_bar";
    bar->color = Color{0.2f, 0.85f, 0.2f, 1};
    bar->size = {data.size.x, 0.3f};
    wall->lifeBar = bar;

    GameObject* panel = CreateChild("Repair panel", section, {0, data.size.y / 2 + 2, 0});
    wall->repairPanel = panel;
    wall->priceLabel = CreateChild("Price", panel)->AddComponent<TextMesh>();
}

void BuildGateAndVillage(const LevelMap& map, GameController* controller, Transform* parent) {
    GameObject* gate = CreateAt("Gate", map.gate.center, parent, map.gate.yawDegrees);
    AddBox(gate, map.gate.size, true);
    gate->AddComponent<GameOverTrigger>();
    gate->AddComponent<BattlefieldDoor>()->gate = gate;

    GameObject* village = CreateAt("Village", map.village.destination, parent);
    controller->finalDestination = &village->transform();
    auto* lives = controller->GetComponent<VillageLifesController>();
    for (std::size_t i = 0; i < map.village.fires.size(); ++i) {
        GameObject* fire =
            CreateAt("Fire " + std::to_string(i + 1), map.village.fires[i], &village->transform());
        lives->destructionParticles.push_back(fire->AddComponent<ParticleSystem>());
        fire->SetActive(false);
    }
}

// ---- where enemies come from and which way they walk

void BuildSpawnPoints(const LevelMap& map, Transform* parent) {
    for (const SpawnPointData& spawn : map.spawnPoints)
        CreateAt("Spawn point " + spawn.id, spawn.position, parent);
}

void BuildPathChecker(const LevelMap& map, Transform* parent) {
    GameObject* start = CreateAt("Path checker start", map.pathCheckerStart, parent);
    auto* checker = CreateAt("NavMeshPathChecker", map.pathCheckerStart, parent)
                        ->AddComponent<NavMeshPathChecker>();
    checker->startPos = start;
}

GameObject* CreateVolume(std::string name, const MapBox& box, Transform* parent) {
    GameObject* object = CreateAt(std::move(name), box.center, parent, box.yawDegrees);
    object->SetLayer(layers::kWaypoints);
    AddBox(object, box.size, true);
    return object;
}

void BuildWaypoints(const LevelMap& map, Transform* parent) {
    std::unordered_map<std::string, TargetAreas*> areas;
    for (const TargetAreaData& data : map.areas)
        areas[data.id] =
            CreateVolume("Area " + data.id, data.box, parent)->AddComponent<TargetAreas>();
    for (const TargetAreaData& data : map.areas)
        if (!data.nextArea.empty()) areas[data.id]->nextArea = areas[data.nextArea];
    for (const ForkAreaData& data : map.forks) {
        auto* fork =
            CreateVolume("Fork " + data.id, data.box, parent)->AddComponent<MultiplePathsArea>();
        for (const std::string& next : data.nextAreas) fork->nextAreas.push_back(areas[next]);
    }
}

// ---- build locations and the camera

void BuildBuildLocations(const LevelMap& map, Transform* parent) {
    for (const BuildLocationData& data : map.buildLocations) {
        GameObject* spot =
            CreateAt("Build location " + data.id, data.position, parent, data.yawDegrees);
        spot->SetTag(data.special ? tags::kSpecialBuildLocation : tags::kBuildLocation);
        spot->AddComponent<BuyLocation>();
        AddBox(spot, {2, 1, 2});  // the tap target
        GameObject* camera = CreateAt("Camera spot", data.camera.position, &spot->transform());
        camera->transform().SetRotation(data.camera.rotation);
        CreateAt("Camera pivot", data.cameraPivot, &spot->transform());
        CreateAt("Troop spot", data.troopSpot, &spot->transform());
        CreateAt("Ground spot", data.groundSpot, &spot->transform());
    }
}

void BuildCamera(const LevelMap& map, GameController* controller) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->AddComponent<Camera>();
    if (!map.camera.battle.empty()) {
        camera->transform().SetPosition(map.camera.battle.front().position);
        camera->transform().SetRotation(map.camera.battle.front().rotation);
    }
    controller->mainCamera = camera;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Euler(50, -30, 0));
    sun->AddComponent<Light>();
}

void BuildRangeIndicator() {
    GameObject* indicator = GameObject::Create("Range indicator");
    indicator->AddComponent<MeshFilter>();
    indicator->AddComponent<MeshRenderer>()->material->SetColor(TargetMesh::kColorProperty,
                                                                Color{1, 1, 1, 0.35f});
    auto* mesh = indicator->AddComponent<TargetMesh>();
    mesh->segments = 48;
    mesh->height = 5;
    mesh->startY = -1;
    mesh->drawTop = false;
}

}  // namespace

bool BuildBattleScene(int number) {
    std::string error;
    std::shared_ptr<LevelInfo> level = FindLevelInfo(number, &error);
    DataResult<LevelMap> map;
    if (level) {
        map = LoadLevelMap(LevelMapPath(number));
        error = map.error;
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

    GameController* controller = BuildController(level);
    BuildKeepers();
    GameObject* world = GameObject::Create("Battlefield");
    BuildGround(*map.value, &world->transform());
    BuildSightBlockers(*map.value, &world->transform());
    GameObject* walls = GameObject::Create("Walls", &world->transform());
    for (const WallSectionData& section : map.value->walls)
        BuildWallSection(section, &walls->transform());
    BuildGateAndVillage(*map.value, controller, &world->transform());
    BuildSpawnPoints(*map.value, &world->transform());
    BuildPathChecker(*map.value, &world->transform());
    BuildWaypoints(*map.value, &world->transform());
    BuildBuildLocations(*map.value, &world->transform());
    BuildCamera(*map.value, controller);
    BuildRangeIndicator();
    BuildBattleHud(*controller);
    return true;
}

}  // namespace ww
