/*
 * Builds the objects a battle scene is made of, from the controller root and object pool to the
 * wall, village, enemy routes, build locations and camera. Each Build function opens a BuildScope,
 * creates its game objects, adds their components and stores pointers between them; the callers
 * get back those pointers, mostly as a parts struct. Pooled and placed kinds take another path: a
 * template is loaded by name, wrapped as a prefab, and AddGameComponents adds behaviour according
 * to the template's kind. The controller root comes first, because the sounds, the village and the
 * camera write into its controller and the village looks up the lives component on it. Target
 * areas must likewise exist before the forks that branch to them.
 */
#include "scenes/battle_pieces.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "airstrike/air_strike_controller.h"
#include "battle/battlefield_door.h"
#include "battle/crate.h"
#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/game_over_trigger.h"
#include "battle/vida_muro.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "building/get_point_cick.h"
#include "building/tower_tap.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "defenders/arrow.h"
#include "defenders/stone_projectile.h"
#include "economy/game_currency.h"
#include "levels/camera_rotation_pivot.h"
#include "levels/ground_renderer_detectors.h"
#include "levels/level_info.h"
#include "models/models.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "profile/my_sound.h"
#include "scenes/object_templates.h"
#include "units/enemy.h"
#include "units/ground_damage.h"
#include "units/hero_ai.h"
#include "units/multiple_paths_area.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/scarecrow.h"
#include "units/target_areas.h"
#include "units/target_mesh.h"
#include "waves/pooling_system.h"
#include "waves/spawner.h"

namespace ww {

namespace {

constexpr Vec3 kBuildLocationTapSize{2, 1, 2};  // until the location sizes it
constexpr float kTowerWidth = 4;
constexpr float kMinTowerHeight = 1;
constexpr float kUpgradePartHeight = 0.6f;
// BuildTower asks TowerUpgradeModel for stages 1 to this count, so raising it needs a model for
// the added stage.
constexpr int kTowerUpgradeParts = 3;
constexpr Color kTowerColor{0.55f, 0.5f, 0.45f, 1};
constexpr float kMarkerSize = 1.5f;
constexpr Color kMarkerColor{1, 0.82f, 0.2f, 1};
constexpr Color kUpgradeIconColor{0.3f, 0.85f, 0.3f, 1};
constexpr Color kHouseColor{0.92f, 0.87f, 0.75f, 1};
constexpr float kLifeBarHeight = 0.3f;
// How far before a wall section's carving its strike point lies.
constexpr float kStrikePointClearance = 0.75f;

// Position and yaw are in map space even when there is a parent: callers pass map data and
// StrikePoint's result without converting them. That is why the position goes through SetPosition
// after parenting, not into localPosition. A yaw of zero leaves the rotation as Create made it.
GameObject* CreateAt(std::string name, const Vec3& position, Transform* parent = nullptr,
                     float yawDegrees = 0) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->transform().SetPosition(position);
    if (yawDegrees != 0) object->transform().SetRotation(AngleAxis(yawDegrees, kUp));
    return object;
}

// The counterpart of CreateAt for parts laid out relative to their owner: the offset is local, so
// it follows the parent's place and yaw. Life bars, models and sounds are hung this way.
GameObject* CreateChild(std::string name, GameObject* parent,
                        const Vec3& localPosition = {0, 0, 0}) {
    GameObject* child = GameObject::Create(std::move(name), &parent->transform());
    child->transform().localPosition = localPosition;
    return child;
}

// Shows `mesh` on `object` in `color` (its "_BaseColor").
void AddModel(GameObject* object, std::shared_ptr<Mesh> mesh, Color color) {
    object->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    object->AddComponent<MeshRenderer>()->material->SetColor("_BaseColor", color);
}

constexpr Color kStoneColor{0.62f, 0.6f, 0.57f, 1};

// The size is in full edge lengths, so callers holding half extents double them first. The box
// stays centred on the object's origin unless the caller moves it, as BuildTower does for a tower
// whose origin is at its foot.
BoxCollider* AddBox(GameObject* object, const Vec3& size, bool trigger = false) {
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// Clip lengths stand for the sounds until they are synthesised; a source
// without a clip plays nothing.
constexpr float kTickSeconds = 0.15f;
constexpr float kJingleSeconds = 3;
constexpr float kMusicSeconds = 60;
constexpr float kEffectSeconds = 1.2f;

// A plain source: music and jingles, the speed tick.
AudioSource* AddSource(std::string name, GameObject* parent, float seconds, bool loop = false) {
    auto* source = CreateChild(name, parent)->AddComponent<AudioSource>();
    // The name is moved away here, so the child above has to be created first, from a copy.
    source->clip = {std::move(name), seconds};
    source->loop = loop;
    // Looping doubles as the choice of mixer group. The battle music loops and goes to the music
    // group, while the victory and defeat jingles play once and go out with the effects.
    source->outputAudioMixerGroup = loop ? AudioMixer::kMusicGroup : AudioMixer::kSfxGroup;
    return source;
}

// An effect heard where it happens, through the game's sound player.
MySound* AddEffectSound(std::string name, GameObject* parent) {
    AudioSource* source = AddSource(std::move(name), parent, kEffectSeconds);
    // A blend of 1 makes the sound fully positional, so its volume depends on where the parent
    // stands. AddSource alone leaves this untouched for music and jingles.
    source->spatialBlend = 1;
    return source->gameObject()->AddComponent<MySound>();
}

// A one-shot burst where the prefab is instantiated.
Prefab Burst(const char* name, Color color, float seconds) {
    // The closure keeps the name as a bare pointer, so the text must outlive the prefab. The wall
    // effects pass named constants.
    return [name, color, seconds] {
        GameObject* object = GameObject::Create(name);
        auto* particles = object->AddComponent<ParticleSystem>();
        particles->loop = false;
        particles->duration = seconds;
        particles->Play();
        object->AddComponent<MeshRenderer>()->material->SetColor("_BaseColor", color);
        return object;
    };
}

// The template is read once, when the prefab is made, and not again for later copies. A template
// that fails to load is logged and gives an empty prefab, so building the battle goes on with that
// slot empty; code that instantiates it has to allow for this.
Prefab ShippedPrefab(const char* name, const TemplateComponents& gameComponents) {
    jsondata::Result<ObjectTemplate> loaded = LoadObjectTemplate(TemplateDataPath(name));
    if (!loaded) {
        Log::Error(loaded.error);
        return {};
    }
    // The template becomes shared and const, so it lives as long as the prefab needs it and its
    // copies cannot change it for one another.
    return MakePrefab(std::make_shared<const ObjectTemplate>(std::move(*loaded.value)),
                      gameComponents);
}

// Full width and height of a unit's life bar, and how high it floats over the unit.
constexpr Vec2 kUnitLifeBarSize{1.2f, 0.15f};
constexpr float kUnitLifeBarHeight = 2.3f;

// An enemy: its behaviour with the template's numbers, its target for other
// enemies, a life bar over its head and the sound of its death.
void AddEnemyComponents(GameObject& root, const ObjectTemplate& source) {
    // The parts go under one model object: the walking bob scales the model
    // and leaves the collider's size alone.
    GameObject* model = CreateChild(Enemy::kModelName, &root);
    // The model was created last, so the template's parts come before it and the child at index 0
    // is a part until one child remains. With parts A and B the children are A, B, model: A moves,
    // then B, and the loop stops at the model. Anything hung on the root before this loop would be
    // moved too. Passing false keeps the parts' local placement.
    while (root.transform().childCount() > 1)
        root.transform().GetChild(0)->SetParent(&model->transform(), false);
    auto* enemy = root.AddComponent<Enemy>();
    // Both values are set so that the enemy starts at full life. A number missing from the
    // template leaves the component's own default in place.
    if (source.life) enemy->MaxLife = enemy->life = *source.life;
    if (source.damage) enemy->damage = *source.damage;
    root.AddComponent<EnemyTarget>()->enemy = enemy;
    // Added after the parts have been moved, and to the root, so the bar stays outside the model
    // and the walking bob does not scale it.
    GameObject* bar = CreateChild("Life bar", &root, {0, kUnitLifeBarHeight, 0});
    auto* sprite = bar->AddComponent<SpriteRenderer>();
    sprite->size = kUnitLifeBarSize;
    sprite->color = Color{0.85f, 0.1f, 0.1f, 1};
    AddEffectSound("Enemy death", &root);
}

// The scarecrow's life bar floats over its hat.
constexpr float kScarecrowLifeBarHeight = 3;

// A scarecrow: its behaviour beside its target, the attraction volume on a
// child (switched on when it is placed), a life bar and the sound of it
// breaking. Its range circle is the battle's shared indicator.
void AddScarecrowComponents(GameObject& root) {
    auto* scarecrow = root.AddComponent<Scarecrow>();
    // The target component sits on the same root but needs the pointer to reach the scarecrow's
    // state, in the same way as EnemyTarget does for an enemy.
    root.AddComponent<ScarecrowTarget>()->scarecrow = scarecrow;
    GameObject* attraction = CreateChild("Attraction", &root);
    auto* volume = attraction->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    volume->SetEnabled(false);
    attraction->AddComponent<ScarecrowAtrraction>();
    // The scarecrow keeps this pointer because the collider lives on a child and starts disabled;
    // without it the scarecrow would have no direct handle for switching the volume on.
    scarecrow->attractionCollider = volume;
    GameObject* bar = CreateChild("Life bar", &root, {0, kScarecrowLifeBarHeight, 0});
    auto* sprite = bar->AddComponent<SpriteRenderer>();
    sprite->size = kUnitLifeBarSize;
    sprite->color = Color{0.2f, 0.85f, 0.2f, 1};
    scarecrow->lifeBar = sprite;
    scarecrow->dieSound = AddEffectSound("Scarecrow breaking", &root);
}

// Spikes read damage from the template and ignore a life value. Without a damage value
// GroundDamage keeps its default.
void AddSpikesComponents(GameObject& root, const ObjectTemplate& source) {
    auto* trap = root.AddComponent<GroundDamage>();
    if (source.damage) trap->damage = *source.damage;
}

// The reverse of the spikes: a stone reads its life from the template and ignores a damage value.
void AddStoneComponents(GameObject& root, const ObjectTemplate& source) {
    auto* stone = root.AddComponent<StoneObstaculeTarget>();
    if (source.life) stone->life = *source.life;
}

// The hero starts at full life like an enemy, but its parts stay directly under the root, and no
// life bar, target component or death sound is added here.
void AddHeroComponents(GameObject& root, const ObjectTemplate& source) {
    auto* hero = root.AddComponent<HeroAI>();
    if (source.life) hero->MaxLife = hero->life = *source.life;
    if (source.damage) hero->damage = *source.damage;
}

// Balls, bombs and rocks: the area-damage projectile with the template's
// damage and the sound of its explosion.
void AddStoneProjectileComponents(GameObject& root, const ObjectTemplate& source) {
    auto* stone = root.AddComponent<StoneProjectile>();
    if (source.damage) stone->damage = *source.damage;
    stone->stoneExplostionSound = AddEffectSound("Stone explosion", &root);
}

// The game's components on each pooled or placed kind.
void AddGameComponents(GameObject& root, const ObjectTemplate& source) {
    // There is no default case, so a compiler that checks enum switches can report a new kind that
    // has not been handled. A kind that falls through unhandled would get its template parts but
    // no behaviour.
    switch (source.kind) {
        case TemplateKind::Enemy:
            AddEnemyComponents(root, source);
            break;
        case TemplateKind::Hero:
            AddHeroComponents(root, source);
            break;
        case TemplateKind::Scarecrow:
            AddScarecrowComponents(root);
            break;
        case TemplateKind::Spikes:
            AddSpikesComponents(root, source);
            break;
        case TemplateKind::Stone:
            AddStoneComponents(root, source);
            break;
        case TemplateKind::Crater:
            root.AddComponent<Crate>();
            break;
        // The root must already carry its tag when this runs. An arrow template without the arrow
        // tag would end up with StoneProjectile and its area damage.
        case TemplateKind::Projectile:
            // Arrows and ballista bolts are told apart from stones by their tag.
            if (root.CompareTag(tags::kArrow))
                root.AddComponent<Arrow>();
            else
                AddStoneProjectileComponents(root, source);
            break;
        case TemplateKind::Effect:
        case TemplateKind::Troop:  // troops are made by troop_pieces.h with their class
            break;
    }
}

}  // namespace

// Gives code outside this namespace the same components by kind as the pooled objects get. The
// result is empty if the template cannot be loaded, and the error is logged.
Prefab GroundTroopPrefab(const char* templateName) {
    return ShippedPrefab(templateName, AddGameComponents);
}

// ---- the controller and the services of one battle

ControllerRootParts BuildControllerRoot(std::shared_ptr<LevelInfo> level) {
    BuildScope scope;
    ControllerRootParts parts;
    parts.root = GameObject::Create("GameController");
    parts.controller = parts.root->AddComponent<GameController>();
    parts.controller->level = std::move(level);
    // Leaving build mode before the speed was ever recorded returns to normal speed.
    parts.controller->lastSpeedNormalModeIndex = 1;
    parts.wallet = parts.root->AddComponent<GameCurrency>();
    // BuildVillage finds this component through the controller's GetComponent, so it has to sit on
    // the same object as the controller. Moving it to a child would leave the fires and the lost
    // life sound unlinked.
    parts.lives = parts.root->AddComponent<VillageLifesController>();
    parts.spawner = parts.root->AddComponent<Spawner>();
    parts.spawner->heroPrefeb = ShippedPrefab("hero", AddGameComponents);
    parts.airStrike = parts.root->AddComponent<AirStrikeController>();
    parts.battleEnd = parts.root->AddComponent<GameOverController>();
    parts.pointer = parts.root->AddComponent<GetPointCick>();
    // Before any target starts: it empties the shared list when it wakes.
    parts.targets = parts.root->AddComponent<NavMeshTargetsController>();
    return parts;
}

// The slot fields only name which template is loaded. What behaviour a copy gets depends on the
// kind written in that template, and for projectiles on its tag. A template that fails to load
// leaves its slot empty and the others still fill.
PoolingSystem* BuildPool(Transform* parent) {
    BuildScope scope;
    auto* pool = GameObject::Create("Object pool", parent)->AddComponent<PoolingSystem>();
    pool->objectToPool_Enemies_1 = ShippedPrefab("enemy_1", AddGameComponents);
    pool->objectToPool_Enemies_2 = ShippedPrefab("enemy_2", AddGameComponents);
    pool->objectToPool_Crates = ShippedPrefab("crater", AddGameComponents);
    pool->objectToPool_ParticlesSmallExplosion =
        ShippedPrefab("small_explosion", AddGameComponents);
    pool->objectToPool_ParticlesGroundExplosion =
        ShippedPrefab("ground_explosion", AddGameComponents);
    pool->objectToPool_ParticlesDeath = ShippedPrefab("death_puff", AddGameComponents);
    pool->objectToPool_Arrow = ShippedPrefab("arrow", AddGameComponents);
    pool->objectToPool_BallistaArrow = ShippedPrefab("ballista_arrow", AddGameComponents);
    pool->objectToPool_AirstrikeRock = ShippedPrefab("airstrike_rock", AddGameComponents);
    pool->objectToPool_CannonBall = ShippedPrefab("cannon_ball", AddGameComponents);
    pool->objectToPool_Bombs = ShippedPrefab("bomb", AddGameComponents);
    return pool;
}

// Creates the sources under the controller's object and hands the same pointers to the controller,
// so the sources must stay alive as long as the controller may play them.
ControllerSoundParts BuildControllerSounds(GameController& controller) {
    BuildScope scope;
    ControllerSoundParts parts;
    parts.root = CreateChild("Battle sounds", controller.gameObject());
    parts.speedTick = AddSource("Speed tick", parts.root, kTickSeconds);
    parts.music = AddSource("Music", parts.root, kMusicSeconds, true);
    parts.win = AddSource("Victory jingle", parts.root, kJingleSeconds);
    parts.loose = AddSource("Defeat jingle", parts.root, kJingleSeconds);
    controller.timeSFX = parts.speedTick;
    controller.music = parts.music;
    controller.winSound = parts.win;
    controller.looseSound = parts.loose;
    return parts;
}

// ---- the ground and what troops cannot see through

GroundParts BuildGround(const GroundPiece& piece, Transform* parent) {
    BuildScope scope;
    GroundParts parts;
    // This one test decides the layer, the colour and the marker component, so the three cannot
    // disagree about what is a road.
    const bool path = piece.surface == MapSurface::Path;
    parts.object = GameObject::Create("Ground " + piece.id, parent);
    parts.object->SetTag(tags::kGround);
    parts.object->SetLayer(path ? layers::kPaths : layers::kGround);
    // The ground object is given no position or rotation, so the piece's vertices are used exactly
    // as listed. The mesh is for drawing; collision comes from the slabs below, which are built
    // from the rects, so a change of shape has to be made in both sets of data.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = piece.id;
    mesh->vertices = piece.vertices;
    mesh->triangles = piece.indices;
    parts.object->AddComponent<MeshFilter>()->mesh = mesh;
    parts.renderer = parts.object->AddComponent<MeshRenderer>();
    parts.renderer->material->SetColor(
        "_BaseColor", path ? Color{0.76f, 0.65f, 0.45f, 1} : Color{0.35f, 0.6f, 0.3f, 1});
    // The level colours paint the ground and the roads through these markers.
    if (path)
        parts.object->AddComponent<GroundPathRendererDetector>();
    else
        parts.object->AddComponent<GroundRendererDetector>();
    for (const MapRect& rect : piece.rects) {
        // The rect's centre lies on the walking surface, and lowering the box by half its
        // thickness puts its top face there. For a centre at height 0 the slab fills the space
        // from minus the thickness up to 0.
        GameObject* slab = CreateAt("Slab", rect.center - Vec3{0, kGroundThickness / 2, 0},
                                    &parts.object->transform(), rect.yawDegrees);
        // The colliders are on the slabs, so a hit reports the slab and not its parent. Tag and
        // layer are not inherited, and without them here the slab would not be recognised as
        // ground or road.
        slab->SetTag(tags::kGround);
        slab->SetLayer(parts.object->layer());
        // The rect is flat, so its y half size runs along the world's z before the yaw. A half
        // size of 5 by 20 gives a box 10 wide and 40 long.
        parts.slabs.push_back(
            AddBox(slab, {rect.halfSize.x * 2, kGroundThickness, rect.halfSize.y * 2}));
    }
    return parts;
}

// It has a box and a layer but no mesh, so nothing is drawn: it takes part in physics queries
// alone. Tower bodies are put on the same layer.
SightBlockerParts BuildSightBlocker(const SightBlockerData& data, Transform* parent) {
    BuildScope scope;
    SightBlockerParts parts;
    parts.object =
        CreateAt("Sight blocker " + data.id, data.box.center, parent, data.box.yawDegrees);
    parts.object->SetLayer(layers::kSightBlockers);
    parts.box = AddBox(parts.object, data.box.size);
    return parts;
}

// ---- the wall

Prefab WallBreakEffect() {
    // Calling this puts nothing in the scene. It returns a prefab, and the burst object is created
    // and played when that prefab is invoked.
    return Burst(kWallBreakEffectName, Color{0.62f, 0.55f, 0.45f, 1}, 1.5f);
}

Prefab WallRepairEffect() {
    return Burst(kWallRepairEffectName, Color{1, 0.9f, 0.4f, 1}, 1);
}

// Where enemies walk to strike a section: on the ground before the face that
// looks towards `approachFrom`, just outside what the section carves. (The
// section's centre is inside the carving: no path ends there.)
Vec3 StrikePoint(const WallSectionData& data, const Vec3& approachFrom) {
    const Quat yaw = AngleAxis(data.yawDegrees, kUp);
    // The section is struck through its thinner side, so the shorter horizontal edge gives the
    // facing axis. A square section counts as thin along z.
    const bool thinAlongZ = data.size.z <= data.size.x;
    const Vec3 normal = yaw * (thinAlongZ ? Vec3{0, 0, 1} : Vec3{1, 0, 0});
    const Vec3 carved = data.obstacle.size * 0.5f;
    // The larger of the two half depths counts, so the point clears the wall itself even if the
    // carving is shallower. For a wall 1 deep with a carving 2 deep this is max(1, 0.5) = 1, and
    // with the 0.75 clearance the strike point lies 1.75 from the section's centre.
    const float halfDepth =
        std::max(thinAlongZ ? carved.z : carved.x, (thinAlongZ ? data.size.z : data.size.x) * 0.5f);
    // The sign of the dot product tells which side of the wall the approach point is on. The
    // normal is horizontal, so the height of the approach point does not matter, and a point
    // exactly in the wall's plane takes the positive side.
    const float side = glm::dot(approachFrom - data.position, normal) >= 0 ? 1.0f : -1.0f;
    Vec3 point = data.position + normal * (side * (halfDepth + kStrikePointClearance));
    // The section's position is its centre, so half its height below that is its foot. A section 4
    // high centred at height 2 gives a strike point at height 0.
    point.y = data.position.y - data.size.y * 0.5f;
    return point;
}

// Sets up the standing and the broken state together and hands the pieces to the WallCollider. The
// solid box and the intact model belong to the standing state, the trigger box and the rubble to
// the broken one, and a section starts out standing. The strike point is fixed here, so moving the
// obstacle or resizing the section later means working it out again.
WallSectionParts BuildWallSection(const WallSectionData& data, Transform* parent,
                                  std::optional<Vec3> approachFrom) {
    BuildScope scope;
    WallSectionParts parts;
    parts.section = CreateAt("Wall " + data.id, data.position, parent, data.yawDegrees);
    parts.section->SetTag(tags::kWall);
    parts.section->AddComponent<VidaMuro>();
    WallCollider* wall = parts.wall = parts.section->AddComponent<WallCollider>();
    // Without an approach point, a spot straight ahead of the section along its yaw stands in for
    // it when the face is chosen.
    const Vec3 front =
        approachFrom.value_or(data.position + AngleAxis(data.yawDegrees, kUp) * kForward);
    GameObject* strike =
        CreateAt("Strike point", StrikePoint(data, front), &parts.section->transform());
    parts.target = strike->AddComponent<WallTarget>();  // enemies walk to it and strike it
    // The target is on the strike point's object and not on the section, so it needs this pointer
    // to pass blows on to the wall.
    parts.target->wall = wall;
    // Equal values start the section at full life.
    wall->maxLife = wall->life = data.life;
    wall->canRepair = data.canRepair;
    // The currency is cast straight from the map data, so the numbers used there must match the
    // enumerators of GameCurrency::CURRENCY.
    wall->repairPrice =
        Price(GameCurrency::CURRENCY(data.repairPrice.currency), data.repairPrice.amount);

    // Two boxes of the same size share the section's object. The solid one blocks while the wall
    // stands, and the trigger covers the same space without blocking once it is enabled.
    parts.solid = AddBox(parts.section, data.size);
    wall->solidsCollider.push_back(parts.solid);
    parts.trigger = AddBox(parts.section, data.size, true);
    parts.trigger->SetEnabled(false);  // switched on when the section breaks
    wall->triggerCollider = parts.trigger;

    // The obstacle is a child with its own centre, yaw and size, so the area closed to walking can
    // differ from the solid box.
    GameObject* obstacleObject = CreateAt("Obstacle", data.obstacle.center,
                                          &parts.section->transform(), data.obstacle.yawDegrees);
    parts.obstacle = obstacleObject->AddComponent<NavMeshObstacle>();
    parts.obstacle->shape = NavMeshObstacle::Shape::Box;
    parts.obstacle->size = data.obstacle.size;
    // Carving cuts the box out of the walkable mesh, which lets paths lead round a standing
    // section and is the reason the strike point must lie outside it.
    parts.obstacle->carving = true;
    wall->navObstacule = parts.obstacle;

    parts.intact = CreateChild("Intact", parts.section);
    AddModel(parts.intact, WallSectionModel(data.size), kStoneColor);
    wall->disableOnDestroy.push_back(parts.intact);
    parts.rubble = CreateChild("Rubble", parts.section);
    AddModel(parts.rubble, WallRubbleModel(data.size), kStoneColor);
    parts.rubble->SetActive(false);
    wall->activeOnDestroy.push_back(parts.rubble);

    // Offsets are from the section's centre, so half the height reaches its top. A section 4 high
    // has its bar 3 above the centre, which is 1 above the top, and the repair panel below goes 1
    // higher still so that the two do not overlap.
    parts.lifeBarHolder = CreateChild("Life bar", parts.section, {0, data.size.y / 2 + 1, 0});
    parts.lifeBar = CreateChild("Bar", parts.lifeBarHolder)->AddComponent<SpriteRenderer>();
    parts.lifeBar->sprite = "life_bar";
    parts.lifeBar->color = Color{0.2f, 0.85f, 0.2f, 1};
    parts.lifeBar->size = {data.size.x, kLifeBarHeight};
    wall->lifeBar = parts.lifeBar;

    parts.repairPanel = CreateChild("Repair panel", parts.section, {0, data.size.y / 2 + 2, 0});
    wall->repairPanel = parts.repairPanel;
    parts.priceLabel = CreateChild("Price", parts.repairPanel)->AddComponent<TextMesh>();
    wall->priceLabel = parts.priceLabel;

    parts.breakSound = AddEffectSound("Break sound", parts.section);
    wall->soundOnDestroy = parts.breakSound;
    parts.repairSound = AddEffectSound("Repair sound", parts.section);
    wall->rapairSound = parts.repairSound;
    wall->particlesOnDestroy = WallBreakEffect();
    wall->particlesRepair = WallRepairEffect();
    return parts;
}

// ---- the gate and the village

GateParts BuildGate(const MapBox& box, Transform* parent) {
    BuildScope scope;
    GateParts parts;
    parts.gate = CreateAt("Gate", box.center, parent, box.yawDegrees);
    // As a trigger the box reports units that enter without stopping them, and GameOverTrigger
    // sits on the same object to receive those contacts.
    parts.box = AddBox(parts.gate, box.size, true);
    AddModel(parts.gate, GateModel(box.size), kStoneColor);
    parts.trigger = parts.gate->AddComponent<GameOverTrigger>();
    parts.door = parts.gate->AddComponent<BattlefieldDoor>();
    parts.door->gate = parts.gate;
    return parts;
}

namespace {

// A house whose roof the fire at `fire` burns on when the village loses lives.
void AddHouseUnder(const Vec3& fire, std::size_t index, GameObject* village) {
    // The house stands at the village's height directly below the fire, and the difference in
    // height sizes the model. With the village at 0 and the fire at 5, HouseModel is given 5. The
    // fire point therefore has to lie above the village's position.
    const Vec3 foot{fire.x, village->transform().position().y, fire.z};
    GameObject* house = CreateAt("House " + std::to_string(index + 1), foot, &village->transform());
    AddModel(house, HouseModel(fire.y - foot.y), kHouseColor);
}

}  // namespace

// The controller must already carry its VillageLifesController, as BuildControllerRoot arranges.
// Without it the village, houses and fires are still built, but the fires and the sound are not
// linked and an error is logged.
VillageParts BuildVillage(const VillageData& data, GameController& controller, Transform* parent) {
    BuildScope scope;
    VillageParts parts;
    parts.village = CreateAt("Village", data.destination, parent);
    parts.target = parts.village->AddComponent<TargetVillage>();
    // The controller holds a bare pointer to this transform, so the village object has to stay
    // alive while enemies are sent towards it.
    controller.finalDestination = &parts.village->transform();
    auto* lives = controller.GetComponent<VillageLifesController>();
    for (std::size_t i = 0; i < data.fires.size(); ++i) {
        GameObject* fire =
            CreateAt("Fire " + std::to_string(i + 1), data.fires[i], &parts.village->transform());
        parts.fires.push_back(fire->AddComponent<ParticleSystem>());
        fire->SetActive(false);  // lit as the lives run low
        AddHouseUnder(data.fires[i], i, parts.village);
    }
    parts.lostLifeSound = AddEffectSound("Lost life sound", parts.village);
    if (lives) {
        // The fires are appended in the order of the map data, so that list decides which fire has
        // which index. Building a second village for the same controller would add to the list and
        // not replace it.
        for (ParticleSystem* fire : parts.fires) lives->destructionParticles.push_back(fire);
        lives->villageLostLifeSound = parts.lostLifeSound;
    } else {
        Log::Error("BuildVillage: the battle controller has no village lives");
    }
    return parts;
}

// ---- where enemies come from and which way they walk

GameObject* BuildSpawnPoint(const SpawnPointData& data, Transform* parent) {
    // A spawn point is a bare object: its transform is what the spawner needs, so it gets no
    // component.
    BuildScope scope;
    return CreateAt("Spawn point " + data.id, data.position, parent);
}

std::vector<GameObject*> BuildSpawnPoints(const std::vector<SpawnPointData>& points,
                                          Spawner& spawner, Transform* parent) {
    BuildScope scope;
    std::vector<GameObject*> built;
    for (const SpawnPointData& data : points) {
        built.push_back(BuildSpawnPoint(data, parent));
        spawner.spawnPoints.push_back(built.back());
    }
    // The hero comes in at the first point listed in the map, so reordering the points moves the
    // hero's entrance. With no points the spawner's field is left as it was.
    if (!built.empty()) spawner.heroSpawnPoint = built.front();
    return built;
}

// The start is an object beside the checker and not its child, so it keeps its place if the
// checker moves.
PathCheckerParts BuildPathChecker(const Vec3& start, Transform* parent) {
    BuildScope scope;
    PathCheckerParts parts;
    parts.start = CreateAt("Path checker start", start, parent);
    parts.checker =
        CreateAt("NavMeshPathChecker", start, parent)->AddComponent<NavMeshPathChecker>();
    parts.checker->startPos = parts.start;
    return parts;
}

// Builds one area without its successor. The nextArea name in the data is resolved by
// BuildTargetAreas, so an area built directly through this function leads nowhere until its caller
// links it.
TargetAreaParts BuildTargetArea(const TargetAreaData& data, Transform* parent) {
    BuildScope scope;
    TargetAreaParts parts;
    parts.object = CreateAt("Area " + data.id, data.box.center, parent, data.box.yawDegrees);
    parts.box = AddBox(parts.object, data.box.size);
    parts.area = parts.object->AddComponent<TargetAreas>();
    return parts;
}

TargetAreasById BuildTargetAreas(const std::vector<TargetAreaData>& areas, Transform* parent) {
    BuildScope scope;
    TargetAreasById built;
    // Ids must be unique. A repeated id would leave both objects in the scene, but the map would
    // keep the later one, and links and forks would reach that one alone.
    for (const TargetAreaData& data : areas) built[data.id] = BuildTargetArea(data, parent).area;
    // Linked once all exist: an area may name one listed after it.
    for (const TargetAreaData& data : areas) {
        // An empty name marks an area with no successor, which is valid and not logged. A name
        // that matches no area is logged, and the link is left unset.
        if (data.nextArea.empty()) continue;
        auto next = built.find(data.nextArea);
        if (next != built.end())
            built[data.id]->nextArea = next->second;
        else
            Log::Error("Area " + data.id + ": no area " + data.nextArea + " to lead to");
    }
    return built;
}

// Takes the map returned by BuildTargetAreas, so it has to run after it. An unknown branch is
// logged and left out: three names with the second unknown give two branches, and the third moves
// to index 1. Code must not assume that the fork's indices match those in the map data.
ForkParts BuildFork(const ForkAreaData& data, const TargetAreasById& areas, Transform* parent) {
    BuildScope scope;
    ForkParts parts;
    parts.object = CreateAt("Fork " + data.id, data.box.center, parent, data.box.yawDegrees);
    parts.box = AddBox(parts.object, data.box.size);
    parts.fork = parts.object->AddComponent<MultiplePathsArea>();
    for (const std::string& next : data.nextAreas) {
        auto area = areas.find(next);
        if (area != areas.end())
            parts.fork->nextAreas.push_back(area->second);
        else
            Log::Error("Fork " + data.id + ": no area " + next + " to branch to");
    }
    return parts;
}

// ---- build locations, the camera and the range indicator

namespace {

GameObject* AddModelChild(std::string name, GameObject* parent, const Vec3& localPosition,
                          std::shared_ptr<Mesh> mesh, Color color) {
    GameObject* child = CreateChild(std::move(name), parent, localPosition);
    AddModel(child, std::move(mesh), color);
    return child;
}

// The tower reaches up to the troop's spot; its parts stack on its top.
void BuildTower(const BuildLocationData& data, BuildLocationParts& parts) {
    // The clamp keeps the tower visible and its collider solid when the troop's spot is level with
    // the ground or below it. A spot 6 above the location gives a tower of 6; a spot at the same
    // height gives 1.
    const float height = std::max(data.troopSpot.y - data.position.y, kMinTowerHeight);
    const Vec3 size{kTowerWidth, height, kTowerWidth};
    parts.towerMesh = AddModelChild("Tower", parts.location, {0, 0, 0},
                                    TowerModel(kTowerWidth, height), kTowerColor);
    // The body is a child of its own so that it can have the sight blocker layer and its own tap
    // component, while the location keeps its tag, layer and separate tap box.
    GameObject* body = CreateChild("Tower body", parts.location);
    body->SetLayer(layers::kSightBlockers);
    body->AddComponent<TowerTap>();
    parts.towerCollider = AddBox(body, size);
    // The location's origin is at the tower's foot, so the box is raised by half its height to run
    // from 0 to the top. Left centred, its lower half would be underground.
    parts.towerCollider->center = {0, height / 2, 0};
    // The parts stack upwards from the tower's top. On a tower 6 high they sit at 6, 6.6 and 7.2.
    for (int i = 0; i < kTowerUpgradeParts; ++i) {
        const Vec3 at{0, height + kUpgradePartHeight * float(i), 0};
        GameObject* part =
            AddModelChild("Upgrade " + std::to_string(i + 1), parts.location, at,
                          TowerUpgradeModel(i + 1, kTowerWidth, kUpgradePartHeight), kTowerColor);
        parts.upgradeParts.push_back(part);
        // The order matters: index 0 holds upgrade 1, and so on upwards.
        parts.buyLocation->Upgrades.push_back(part);
    }
    parts.buyLocation->mainTowerMesh = parts.towerMesh;
    parts.buyLocation->towerCollider = parts.towerCollider;
}

// Reads parts.location and parts.buyLocation, so both must be set before it is called.
void BuildMarker(BuildLocationParts& parts) {
    GameObject* marker =
        CreateChild("Marker", parts.location, {0, BuyLocation::kTowerMarkerHeight, 0});
    parts.marker = marker->AddComponent<SpriteRenderer>();
    parts.marker->sprite = "build_marker";
    parts.marker->size = {kMarkerSize, kMarkerSize};
    AddModel(marker, ModelNamed("build_marker"), kMarkerColor);
    // Hung from the marker and not from the location, so it moves with the marker and disappears
    // when the marker object is switched off. The offset lifts it by one marker size, clear of the
    // marker below.
    parts.upgradeIcon = CreateChild("Upgrade icon", marker, {0, kMarkerSize, 0});
    AddModel(parts.upgradeIcon, ModelNamed("upgrade_marker"), kUpgradeIconColor);
    auto* icon = parts.upgradeIcon->AddComponent<SpriteRenderer>();
    icon->sprite = "upgrade_marker";
    icon->size = {kMarkerSize, kMarkerSize};
    parts.buyLocation->arrowSprite = parts.marker;
    parts.buyLocation->arrowUpgradeIcon = parts.upgradeIcon;
}

}  // namespace

// Creates the location and its BuyLocation first, since BuildTower and BuildMarker write their
// results through those two pointers. The spots are children of the location, yet their positions
// come from the map in map space and go through CreateAt unconverted.
BuildLocationParts BuildBuildLocation(const BuildLocationData& data, Transform* parent) {
    BuildScope scope;
    BuildLocationParts parts;
    parts.location = CreateAt("Build location " + data.id, data.position, parent, data.yawDegrees);
    parts.location->SetTag(data.special ? tags::kSpecialBuildLocation : tags::kBuildLocation);
    parts.buyLocation = parts.location->AddComponent<BuyLocation>();
    parts.tapTarget = AddBox(parts.location, kBuildLocationTapSize);
    Transform* spot = &parts.location->transform();
    parts.cameraSpot = CreateAt("Camera spot", data.camera.position, spot);
    // The camera needs a full rotation including its tilt, which CreateAt's yaw cannot express, so
    // it is set separately.
    parts.cameraSpot->transform().SetRotation(data.camera.rotation);
    parts.cameraPivot = CreateAt("Camera pivot", data.cameraPivot, spot);
    parts.cameraPivot->AddComponent<CameraRotationPivot>();  // the camera orbits the tower
    parts.troopSpot = CreateAt("Troop spot", data.troopSpot, spot);
    parts.groundSpot = CreateAt("Ground spot", data.groundSpot, spot);
    parts.buyLocation->camPosition = parts.cameraSpot;
    parts.buyLocation->camRotationPivot = parts.cameraPivot;
    parts.buyLocation->troopLocation = parts.troopSpot;
    parts.buyLocation->troopLocationGround = parts.groundSpot;
    parts.buyLocation->isSpecial = data.special;
    BuildTower(data, parts);
    BuildMarker(parts);
    return parts;
}

// The placement holds a full rotation, so it is set directly and not through CreateAt. The
// controller is given the object and not the Camera component, while the returned parts contain
// both.
MainCameraParts BuildMainCamera(const MapPlacement& placement, GameController& controller) {
    BuildScope scope;
    MainCameraParts parts;
    parts.object = GameObject::Create("Main Camera");
    parts.object->SetTag(Camera::kMainCameraTag);
    parts.object->transform().SetPosition(placement.position);
    parts.object->transform().SetRotation(placement.rotation);
    parts.camera = parts.object->AddComponent<Camera>();
    controller.mainCamera = parts.object;
    return parts;
}

Light* BuildSun() {
    BuildScope scope;
    GameObject* sun = GameObject::Create("Sun");
    // Tilted 50 degrees about x and turned -30 about y, so the light falls at a slant and the
    // sides of walls and towers are shaded differently.
    sun->transform().SetRotation(Euler(50, -30, 0));
    return sun->AddComponent<Light>();
}

RangeIndicatorParts BuildRangeIndicator() {
    BuildScope scope;
    RangeIndicatorParts parts;
    parts.object = GameObject::Create("Range indicator");
    // The filter is added without a mesh. The shape is described by the TargetMesh settings below,
    // and TargetMesh needs the filter and renderer on its own object.
    parts.object->AddComponent<MeshFilter>();
    parts.renderer = parts.object->AddComponent<MeshRenderer>();
    // The alpha of 0.35 lets the ground and units show through the indicator. The colour is set
    // through TargetMesh's own property name, so both refer to the same material property.
    parts.renderer->material->SetColor(TargetMesh::kColorProperty, Color{1, 1, 1, 0.35f});
    parts.mesh = parts.object->AddComponent<TargetMesh>();
    parts.mesh->segments = 48;
    parts.mesh->height = 5;
    parts.mesh->startY = -1;
    parts.mesh->drawTop = false;
    return parts;
}

}  // namespace ww
