#pragma once
// Object templates: what the pooled and placed objects of a battle are made
// of (the enemies, the ground troops, the hero, the effects, the crater
// mark and the troops on build locations), one data file each in data/templates/ (format in
// data/templates/README.md). A loaded template is a plain value; MakePrefab
// turns it into the Prefab that builds the object with the engine's
// components. The game's own components (enemy behaviour and so on) are
// attached per kind through the prefab's callback.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/data/json_reader.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace ww {

class GameObject;

// What the object is in the game; it decides which fields the file must or
// may not have, and which of the game's components the scene attaches.
enum class TemplateKind {
    Enemy,
    Hero,
    Scarecrow,
    Spikes,
    Stone,
    Effect,
    Crater,
    Projectile,
    Troop,  // a stationary troop: its pivot, shot spawn and level parts
};

// "enemy", "hero", "scarecrow", "spikes", "stone", "effect", "crater",
// "projectile", "troop": as the files write it.
const char* TemplateKindName(TemplateKind kind);

struct ColliderTemplate {
    enum class Shape { Box, Sphere, Capsule };
    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule, end to end along y
    bool trigger = false;
};

struct RigidbodyTemplate {
    bool kinematic = false;
    bool gravity = true;
};

struct AgentTemplate {
    float radius = 0.5f;
    float speed = 3.5f;
    float stoppingDistance = 0;
};

// Always carving.
struct ObstacleTemplate {
    enum class Shape { Box, Cylinder };
    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // cylinder
    float height = 2;     // cylinder
};

struct ParticlesTemplate {
    float duration = 1;  // seconds of one burst
    bool loop = false;
    // The object switches itself off when the burst is over (SelfEndingEffect).
    bool endsItself = false;
};

// A child object of the model, named for the animator's part tracks and for
// the game's look-ups (a troop's pivot, its level parts).
struct PartTemplate {
    std::string name;
    std::string parent;      // an earlier part it hangs from; empty: the root
    Vec3 position{0, 0, 0};  // local to its parent
    std::string mesh;        // empty: no model of its own
    Color color = Color::white();
};

struct ObjectTemplate {
    std::string sourcePath;  // names the data in messages
    TemplateKind kind = TemplateKind::Effect;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Vec3 scale{1, 1, 1};
    std::optional<ColliderTemplate> collider;
    std::optional<RigidbodyTemplate> rigidbody;
    std::optional<AgentTemplate> agent;        // never together with an obstacle
    std::optional<ObstacleTemplate> obstacle;  // never together with an agent
    // Plain numbers for the game's unit code (MaxLife, damage per blow, a
    // stone's life); only the kinds that have them may give them.
    std::optional<float> life;
    std::optional<float> damage;
    std::string animatorName;  // empty: no animator
    std::shared_ptr<const AnimatorController> animator;
    std::string mesh;  // the root's model, by name; empty: none
    Color color = Color::white();
    std::optional<ParticlesTemplate> particles;
    std::vector<PartTemplate> parts;
};

inline constexpr std::size_t kMaxTemplateParts = 64;

// The templates the game ships, by file name (data/templates/<name>.template.json).
inline constexpr const char* kShippedTemplates[] = {
    "enemy_1",         "enemy_2",          "scarecrow",      "spikes", "stone",    "hero",
    "small_explosion", "ground_explosion", "death_puff",     "crater", "arrow",    "ballista_arrow",
    "airstrike_rock",  "cannon_ball",      "bomb",           "archer", "ballista", "cannon",
    "catapult",        "bomber",           "catapult_stone",
};

// The template data folder of the build (<data>/templates) and a file in it.
std::string TemplateDataDir();
std::string TemplateDataPath(const std::string& name);

// Reads a template file. Its animator is loaded from
// `animationDir`/<name>.animation.json. A file that cannot be used is refused
// as a whole with "<file>: <section>: <problem>".
jsondata::Result<ObjectTemplate> LoadObjectTemplate(
    const std::string& path, const std::string& animationDir = AnimationDataDir());
// The same from text; `sourceName` names the text in messages.
jsondata::Result<ObjectTemplate> ParseObjectTemplate(
    std::string_view text, const std::string& sourceName,
    const std::string& animationDir = AnimationDataDir());

// Attaches the game's components to a freshly built object of a template,
// inside the prefab's build scope (so they are wired before anything wakes).
// The battle scene's adds, per `kind`, the enemy, hero, scarecrow, spike-trap,
// stone-target and crater components (AddGameComponents in battle_pieces.cpp).
using TemplateComponents = std::function<void(GameObject& root, const ObjectTemplate& source)>;

// A prefab that builds the template's object: the root (name, tag, layer,
// scale) with its collider, rigid body, agent or carving obstacle, model,
// particle effect and animator, then one object per part under the root or
// under its parent part, in the order of the file; then
// `gameComponents`, when given. Every object a prefab builds shares its
// models and materials with the others of the same template.
Prefab MakePrefab(std::shared_ptr<const ObjectTemplate> source,
                  TemplateComponents gameComponents = {});

}  // namespace ww
