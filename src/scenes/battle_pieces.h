#pragma once
// The pieces of a battle scene, one builder each. BuildBattleScene lays a
// level out with them in order; tests build the same pieces from data of
// their own, so what they prove holds for the objects the game makes.
//
// Every builder takes the map data of level_data.h, opens a build scope (its
// parts are all wired before any of them wakes) and returns what it made, so
// a caller can reach each part without looking it up by name. The battle
// controller comes first: the other pieces read its level record, or wire
// themselves into it, when they are built or wake. Pieces that refer to one
// another wake together only inside one build: a scene load is one, and
// outside a load a caller opens a BuildScope around them.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "scenes/level_data.h"

namespace ww {

class AirStrikeController;
class BattleKeys;
class BattlefieldDoor;
class BoxCollider;
class Button;
class BuyGroundTroopButton;
class BuyLocation;
class BuyUIChooseArcherButton;
class Buy_UI_ChooseArcher;
struct CharacterInfo;
class GetPointCick;
class Camera;
class GameController;
class GameCurrency;
class GameObject;
class GameOverController;
class GameOverTrigger;
class Image;
class LevelInfo;
class Light;
class MeshRenderer;
class MultiplePathsArea;
class NavMeshTargetsController;
class NavMeshObstacle;
class NavMeshPathChecker;
class ParticleSystem;
class PoolingSystem;
class PriceDisplay;
class AudioSource;
class MySound;
class Spawner;
class SpriteRenderer;
class TargetAreas;
class TargetMesh;
class TargetVillage;
class Text;
class TextMesh;
class Transform;
class UIFlow;
class UIView;
class VillageLifesController;
class WallCollider;
class WallTarget;

// ---- the controller and the services of one battle

// One object, "GameController", holding the battle controller with the
// level record it plays and the battle's services: the wallet, the village
// lives, the spawner, the air strike and the end-of-battle screens.
struct ControllerRootParts {
    GameObject* root = nullptr;
    GameController* controller = nullptr;
    GameCurrency* wallet = nullptr;
    VillageLifesController* lives = nullptr;
    Spawner* spawner = nullptr;
    AirStrikeController* airStrike = nullptr;
    GameOverController* battleEnd = nullptr;
    GetPointCick* pointer = nullptr;              // the pointer on the battlefield
    NavMeshTargetsController* targets = nullptr;  // what enemies can walk to
};
ControllerRootParts BuildControllerRoot(std::shared_ptr<LevelInfo> level);

// The battle's object pool with its templates from data/templates/; a
// template file that cannot be used is logged and its kind left empty.
PoolingSystem* BuildPool(Transform* parent = nullptr);

// A ground troop or the hero as its shipped template makes it ("scarecrow",
// "spikes", "stone", "hero"), with the game's components of its kind; an empty
// prefab (logged) when the template cannot be used.
Prefab GroundTroopPrefab(const char* templateName);

// The jingles, the music and the speed button's tick, under the controller.
struct ControllerSoundParts {
    GameObject* root = nullptr;
    AudioSource* speedTick = nullptr;
    AudioSource* music = nullptr;  // loops
    AudioSource* win = nullptr;
    AudioSource* loose = nullptr;
};
ControllerSoundParts BuildControllerSounds(GameController& controller);

// The troop cards a battle offers, as the troop catalogue gives them: the
// normal and the special troops of the choice menu, and the ground troops of
// the build-mode panel. The cards must outlive the battle scene.
struct TroopCards {
    std::vector<const CharacterInfo*> normal;
    std::vector<const CharacterInfo*> special;
    std::vector<const CharacterInfo*> ground;
};

// The build menus (build_menu_hud.cpp documents the widget paths): the troop
// choice menu, the node "Build Place Archer"; the build-mode panel of the
// playing HUD with one button per ground troop; the ground-placement view,
// the node "Build Place ground character".
struct BuildMenuParts {
    // The troop choice menu.
    UIView* troopMenu = nullptr;
    Buy_UI_ChooseArcher* menu = nullptr;
    GameObject* cardsPanel = nullptr;
    GameObject* normalGroup = nullptr;
    GameObject* specialGroup = nullptr;
    std::vector<BuyUIChooseArcherButton*> cards;  // normal ones first
    Button* buy = nullptr;
    GameObject* upgradePanel = nullptr;
    Button* upgrade = nullptr;
    PriceDisplay* upgradePrice = nullptr;
    GameObject* upgradeTexts = nullptr;
    Text* damageGain = nullptr;
    Text* cooldownGain = nullptr;
    GameObject* sellMenu = nullptr;
    Button* sell = nullptr;
    PriceDisplay* sellPrice = nullptr;
    GameObject* charInfo = nullptr;
    Text* charName = nullptr;
    Text* charLevel = nullptr;
    Button* openSellMenu = nullptr;
    Button* returnButton = nullptr;  // back to build mode
    Button* nextTower = nullptr;
    // The build-mode panel.
    GameObject* buildPanel = nullptr;
    std::vector<BuyGroundTroopButton*> groundButtons;
    // The ground-placement view.
    UIView* placeGround = nullptr;
    Text* description = nullptr;
    Button* place = nullptr;
    Button* cancel = nullptr;
    Button* turnLeft = nullptr;
    Button* turnRight = nullptr;
    GameObject* cameraMenu = nullptr;
    // What the build menus use from the controller, made when the scene has none.
    ParticleSystem* spawnEffect = nullptr;
    AudioSource* noMoneySound = nullptr;
};

// The battle's screens as views of one flow the controller moves: "Pre
// battle" (where the flow starts), "Game", "pause", "Game over", "You won",
// and nodes without a panel of their own for the build and strike modes.
struct HudParts {
    GameObject* canvas = nullptr;
    UIFlow* flow = nullptr;
    UIView* preBattle = nullptr;
    UIView* playing = nullptr;
    UIView* pause = nullptr;
    UIView* defeat = nullptr;
    UIView* victory = nullptr;
    // The pre-battle panel.
    Text* levelName = nullptr;
    Text* extraLifes = nullptr;  // the lives the battle starts with
    PriceDisplay* extrasPrice = nullptr;
    Button* removeExtraLife = nullptr;
    Button* addExtraLife = nullptr;
    Button* startBattle = nullptr;  // starts the battle and shows "Game"
    // The playing HUD.
    Button* pauseButton = nullptr;
    Button* speedButton = nullptr;
    Text* speedText = nullptr;  // the speed button's label
    Button* buildButton = nullptr;
    Button* airstrikeButton = nullptr;
    Text* enemiesKilled = nullptr;
    // The spawner's part of the playing HUD: the wave counter (" 3 / 10"),
    // the enemy icon that blinks at every death, the wave banner (the
    // controller's waveView) with its text, and the fast-wave panel: the bar
    // (an image whose fill shows the time left) on the button that calls the
    // next wave, and the bonus text under a holder of its own.
    Text* waveCounter = nullptr;
    Image* enemyIcon = nullptr;
    UIView* waveBanner = nullptr;
    Text* waveText = nullptr;
    UIView* fastWave = nullptr;
    Button* fastWaveButton = nullptr;
    Image* fastWaveBar = nullptr;
    Text* earnedCoins = nullptr;
    // The build menus and their nodes.
    BuildMenuParts buildMenu;
    // The end screens, wired to the battle end: the victory's time, diamonds
    // ("+ 12"), coins left over, star images and double-reward button; the
    // defeat's diamonds; each screen's main-menu and restart buttons.
    Text* victoryTime = nullptr;
    Text* victoryDiamonds = nullptr;
    Text* victoryCoins = nullptr;
    std::vector<Image*> victoryStars;
    Button* doubleRewards = nullptr;
    UIView* doubleRewardsAttention = nullptr;
    Button* victoryMainMenu = nullptr;
    Button* victoryRestart = nullptr;
    Text* defeatDiamonds = nullptr;
    Button* defeatMainMenu = nullptr;
    Button* defeatRestart = nullptr;
    // The pause panel's Continue and Quit (the quit question).
    Button* resume = nullptr;
    Button* quit = nullptr;
    // Keyboard and controller play (battle_keys.h) and its help overlay.
    BattleKeys* keys = nullptr;
    UIView* keyHelp = nullptr;
    AudioSource* coinsCountSound = nullptr;  // loops while a count runs
    AudioSource* starSound = nullptr;        // plays each star's clip
};
HudParts BuildHud(GameController& controller, const TroopCards& cards = {});
// Adds the build menus to a HUD under construction: their views, their flow
// nodes ("Build Place Archer", "Build Place ground character") and the
// controller's fields they fill.
BuildMenuParts BuildBuildMenuHud(GameController& controller, HudParts& hud,
                                 const TroopCards& cards);
// Adds keyboard and controller play to a HUD under construction: the
// BattleKeys component wired to the HUD's buttons, the key help overlay
// ("Battle UI/Key help") and the ring that marks the highlighted location.
void BuildBattleKeys(HudParts& hud);

// ---- the ground and what troops cannot see through

// Every ground piece stands on slabs this thick, their top at its surface.
inline constexpr float kGroundThickness = 0.2f;

// A walkable or path piece (tag "Ground"): its mesh, and for pieces made of
// rectangles a thin box under each whose top is the surface, for the
// placement ray. Path pieces go on the paths layer, the rest on the ground.
struct GroundParts {
    GameObject* object = nullptr;
    MeshRenderer* renderer = nullptr;
    std::vector<BoxCollider*> slabs;
};
GroundParts BuildGround(const GroundPiece& piece, Transform* parent = nullptr);

struct SightBlockerParts {
    GameObject* object = nullptr;  // on the sight blockers' layer
    BoxCollider* box = nullptr;
};
SightBlockerParts BuildSightBlocker(const SightBlockerData& data, Transform* parent = nullptr);

// ---- the wall

// What a breaking or repaired section shows: one-shot effects made where the
// section stands, named so that they can be told apart.
inline constexpr const char* kWallBreakEffectName = "Wall dust";
inline constexpr const char* kWallRepairEffectName = "Wall repair sparkles";
Prefab WallBreakEffect();
Prefab WallRepairEffect();

// "Wall <id>", tagged "Wall": a solid box and a tap trigger (switched on when
// the section breaks, so the rubble can be tapped for a repair), the carving
// obstacle (authored in world space), the intact and rubble looks, the life
// bar as wide as the section, the repair panel with its price, the break
// and repair sounds and effects.
struct WallSectionParts {
    GameObject* section = nullptr;
    WallCollider* wall = nullptr;
    WallTarget* target = nullptr;  // the wall as a target of the enemies
    NavMeshObstacle* obstacle = nullptr;
    BoxCollider* solid = nullptr;
    BoxCollider* trigger = nullptr;
    GameObject* intact = nullptr;  // hidden when the section breaks
    GameObject* rubble = nullptr;  // shown when it breaks
    GameObject* lifeBarHolder = nullptr;
    SpriteRenderer* lifeBar = nullptr;
    GameObject* repairPanel = nullptr;
    TextMesh* priceLabel = nullptr;
    MySound* breakSound = nullptr;
    MySound* repairSound = nullptr;
};
// Enemies strike the section from the face that looks towards `approachFrom`
// (the spawn side; without it, the face its forward axis points out of).
WallSectionParts BuildWallSection(const WallSectionData& data, Transform* parent = nullptr,
                                  std::optional<Vec3> approachFrom = std::nullopt);

// ---- the gate and the village

// The gate: a trigger box where every enemy walking in costs a life.
struct GateParts {
    GameObject* gate = nullptr;
    BoxCollider* box = nullptr;
    GameOverTrigger* trigger = nullptr;
    BattlefieldDoor* door = nullptr;
};
GateParts BuildGate(const MapBox& box, Transform* parent = nullptr);

// The village: the battle's final destination, the fires over it (handed to
// the village lives, which light them as lives run low) and the sound of a
// life lost.
struct VillageParts {
    GameObject* village = nullptr;
    TargetVillage* target = nullptr;     // where the enemies' road ends
    std::vector<ParticleSystem*> fires;  // built switched off
    MySound* lostLifeSound = nullptr;
};
VillageParts BuildVillage(const VillageData& data, GameController& controller,
                          Transform* parent = nullptr);

// ---- where enemies come from and which way they walk

GameObject* BuildSpawnPoint(const SpawnPointData& data, Transform* parent = nullptr);
// Every spawn point of the level, handed to the spawner in the order of the
// data; the hero comes out at the first.
std::vector<GameObject*> BuildSpawnPoints(const std::vector<SpawnPointData>& points,
                                          Spawner& spawner, Transform* parent = nullptr);

// The road checker, starting its paths from a point on the spawn side.
struct PathCheckerParts {
    NavMeshPathChecker* checker = nullptr;
    GameObject* start = nullptr;
};
PathCheckerParts BuildPathChecker(const Vec3& start, Transform* parent = nullptr);

// Waypoint areas and forks are boxes that put themselves on the waypoints'
// layer, turn their box into a trigger and settle on the navigation mesh
// when they start.
struct TargetAreaParts {
    GameObject* object = nullptr;  // "Area <id>"
    TargetAreas* area = nullptr;
    BoxCollider* box = nullptr;
};
TargetAreaParts BuildTargetArea(const TargetAreaData& data, Transform* parent = nullptr);

using TargetAreasById = std::unordered_map<std::string, TargetAreas*>;
// Every area of the list, each pointed at the area its data names next.
TargetAreasById BuildTargetAreas(const std::vector<TargetAreaData>& areas,
                                 Transform* parent = nullptr);

struct ForkParts {
    GameObject* object = nullptr;  // "Fork <id>"
    MultiplePathsArea* fork = nullptr;
    BoxCollider* box = nullptr;
};
// The branches are looked up among `areas` in the order the data names them;
// a name not among them is logged and left out.
ForkParts BuildFork(const ForkAreaData& data, const TargetAreasById& areas,
                    Transform* parent = nullptr);

// ---- build locations, the camera and the range indicator

// "Build location <id>", tagged as a normal or a special location, with its
// tap box (sized by the location from the level record), the spots the
// camera and the troops go to, the tower ("Tower": its mesh, and its body on
// the sight blockers' layer, which the troop standing on it sees through),
// the bobbing marker with its upgrade icon, and the tower parts that appear
// level by level.
struct BuildLocationParts {
    GameObject* location = nullptr;
    BuyLocation* buyLocation = nullptr;
    BoxCollider* tapTarget = nullptr;
    GameObject* cameraSpot = nullptr;
    GameObject* cameraPivot = nullptr;
    GameObject* troopSpot = nullptr;
    GameObject* groundSpot = nullptr;
    GameObject* towerMesh = nullptr;
    BoxCollider* towerCollider = nullptr;
    SpriteRenderer* marker = nullptr;
    GameObject* upgradeIcon = nullptr;  // under the marker
    std::vector<GameObject*> upgradeParts;
};
BuildLocationParts BuildBuildLocation(const BuildLocationData& data, Transform* parent = nullptr);

// "Main Camera", tagged as the main camera, at `placement`; the controller
// shakes it when a wall breaks.
struct MainCameraParts {
    GameObject* object = nullptr;
    Camera* camera = nullptr;
};
MainCameraParts BuildMainCamera(const MapPlacement& placement, GameController& controller);

Light* BuildSun();

// The battle's one range indicator, hidden until a troop needs it.
struct RangeIndicatorParts {
    GameObject* object = nullptr;
    MeshRenderer* renderer = nullptr;
    TargetMesh* mesh = nullptr;
};
RangeIndicatorParts BuildRangeIndicator();

}  // namespace ww
