// Reading the object template files and turning a template into a prefab.
#include "scenes/object_templates.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "common/physics_layers.h"
#include "common/tags.h"
#include "common/troop_parts.h"
#include "models/models.h"
#include "platform/data/game_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/self_ending_effect.h"
#include "units/enemy.h"

namespace ww {
namespace {

using json = nlohmann::json;
using jsondata::Fields;
using jsondata::NumberText;
using jsondata::Quoted;

// A file must state exactly this number; ReadTemplate refuses older and newer ones alike.
constexpr int kFormatVersion = 1;

// ---------------------------------------------------------------- names the files use

struct NamedLayer {
    const char* name;
    // A file may give either the name or this number; ReadLayer accepts both.
    int layer;
};
// The engine's default layer and the layers the game's rules use.
constexpr NamedLayer kLayers[] = {
    {"Default", 0},
    {"IgnoreRaycast", layers::kIgnoreRaycast},
    {"Enemies", layers::kEnemies},
    {"Ground", layers::kGround},
    {"SightBlockers", layers::kSightBlockers},
    {"Waypoints", layers::kWaypoints},
    {"Paths", layers::kPaths},
};

// The engine's default tag and the tags the game's rules compare against.
constexpr const char* kTags[] = {
    "Untagged",   tags::kEnemy, tags::kGround,        tags::kWall,
    tags::kArrow, tags::kStone, tags::kBuildLocation, tags::kSpecialBuildLocation,
};

// What each kind must have and which unit numbers it may carry.
struct KindRules {
    TemplateKind kind;
    const char* name;
    // Fields that must be present. `life` and `damage` below only say whether the kind may have
    // them: a projectile may leave out its damage, while an enemy lists both here and so must give
    // them.
    std::vector<const char*> needs;
    bool life;
    bool damage;
    // What the kind's unit code asks of its animator: the animation events
    // its components take (a clip calling anything else would call nothing)
    // and the states it plays by name.
    std::vector<const char*> eventMethods = {};
    // Each of these must exist in the animator. An event method, in contrast, is only permitted: a
    // clip need not call it. An empty event list means that no clip of that kind may call
    // anything.
    std::vector<const char*> playedStates = {};
    // Parts the kind's components find by name.
    std::vector<const char*> requiredParts = {};
};
// The table is built on the first call and lives to the end of the run, so references to its rows
// stay valid. It keeps bare pointers into the enemy's event and state names, which must therefore
// be set before the first call and stay unchanged afterwards.
const std::vector<KindRules>& Kinds() {
    static const std::vector<KindRules> kinds = {
        {TemplateKind::Enemy,
         "enemy",
         {"collider", "agent", "animator", "life", "damage"},
         true,
         true,
         {Enemy::kAttackEvent.c_str()},
         {BasicAI::ANIM_IDLE.c_str(), BasicAI::ANIM_ATTACKING.c_str()}},
        {TemplateKind::Hero, "hero", {"agent"}, true, true},
        {TemplateKind::Scarecrow, "scarecrow", {"collider"}, false, false},
        {TemplateKind::Spikes, "spikes", {"collider", "damage"}, false, true},
        {TemplateKind::Stone, "stone", {"obstacle", "life"}, true, false},
        {TemplateKind::Effect, "effect", {"particles"}, false, false},
        {TemplateKind::Crater, "crater", {}, false, false},
        {TemplateKind::Projectile, "projectile", {"collider", "rigidbody"}, false, true},
        // Which of the events a troop's clips may call depends on its class
        // (the troop data checks that); the kind takes those of every class.
        {TemplateKind::Troop,
         "troop",
         {"collider"},
         false,
         false,
         {troop_parts::kShotEvent, troop_parts::kLoadRockEvent, troop_parts::kThrowRockEvent,
          troop_parts::kPlaySoundEvent},
         {},
         {troop_parts::kPivot, troop_parts::kShotSpawn}},
    };
    return kinds;
}

// Lists every layer as name and number for the error messages, starting "Default 0,
// IgnoreRaycast".
std::string KnownLayers() {
    std::string out;
    for (const NamedLayer& l : kLayers)
        out += (out.empty() ? "" : ", ") + std::string(l.name) + " " + std::to_string(l.layer);
    return out;
}

// Takes any range whose items can become a std::string, so it serves both the tag array and the
// vector of kind names.
template <class Names>
std::string List(const Names& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// ---------------------------------------------------------------- field readers

float Positive(Fields& o, const char* key) {
    float v = o.Number(key);
    // Written as "not above 0" so that a value that is not a number fails too. These readers count
    // on Fail not returning; ReadTag and ReadKind even end on it without a value.
    if (!(v > 0)) o.Fail("field " + Quoted(key) + " must be above 0, not " + NumberText(v));
    return v;
}

Vec3 PositiveSize(Fields& o, const char* key) {
    Vec3 v = o.Point(key);
    if (!(v.x > 0 && v.y > 0 && v.z > 0))
        o.Fail("field " + Quoted(key) + " must be above 0 on every axis");
    return v;
}

// [r, g, b] or [r, g, b, a], each from 0 to 1.
Color ReadColor(Fields& o, const char* key) {
    // A missing colour means white, and three numbers leave the alpha at 1: [0.5, 0.5, 0.5]
    // becomes 0.5, 0.5, 0.5, 1.
    const json* v = o.Optional(key);
    if (!v) return Color::white();
    const std::string problem =
        "field " + Quoted(key) + " must be an array of 3 or 4 numbers from 0 to 1";
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) o.Fail(problem);
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number()) o.Fail(problem);
        // The range is checked before narrowing to float. A value such as 1.0000000001 is refused
        // here, though as a float it would round to exactly 1.
        double d = (*v)[i].get<double>();
        if (!(d >= 0 && d <= 1)) o.Fail(problem);
        c[i] = float(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

// The colour of an object's model; without a model it would colour nothing.
Color ReadMeshColor(Fields& o, const std::string& mesh) {
    // Only a colour that is written down fails; without one, an object with no mesh quietly gets
    // white.
    if (mesh.empty() && o.Has("color")) o.Fail("field \"color\" needs a \"mesh\" to colour");
    return ReadColor(o, "color");
}

int ReadLayer(Fields& o) {
    const json& v = o.Required("layer");
    // Names are matched exactly, including upper and lower case.
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        for (const NamedLayer& l : kLayers)
            if (name == l.name) return l.layer;
        o.Fail("unknown layer " + Quoted(name) + " in field \"layer\" (the layers are " +
               KnownLayers() + ")");
    }
    if (!v.is_number())
        o.Fail("field \"layer\" must be a layer name or number, not " + Fields::TypeOf(v));
    // Compared as a double, so a fraction matches nothing: 0.5 is refused instead of being cut to
    // 0 and taken for the default layer.
    const double d = v.get<double>();
    for (const NamedLayer& l : kLayers)
        if (d == l.layer) return l.layer;
    o.Fail("unknown layer " + NumberText(float(d)) + " in field \"layer\" (the layers are " +
           KnownLayers() + ")");
}

std::string ReadTag(Fields& o) {
    std::string tag = o.String("tag");
    for (const char* known : kTags)
        if (tag == known) return tag;
    o.Fail("unknown tag " + Quoted(tag) + " in field \"tag\" (the tags are " + List(kTags) + ")");
}

// Returns a row of the lasting table, so the caller may keep the reference. The names for the
// message are gathered only once the search has failed.
const KindRules& ReadKind(Fields& o) {
    std::string name = o.String("kind");
    for (const KindRules& k : Kinds())
        if (name == k.name) return k;
    std::vector<std::string> names;
    for (const KindRules& k : Kinds()) names.push_back(k.name);
    o.Fail("unknown kind " + Quoted(name) + " (the kinds are " + List(names) + ")");
}

// Reads just the measurements of the chosen shape: a sphere reads its radius, a capsule also its
// height, and the rest keep their defaults. The centre and the trigger flag apply to every shape.
ColliderTemplate ReadCollider(Fields o) {
    ColliderTemplate c;
    std::string shape = o.String("shape");
    if (shape == "box") {
        c.shape = ColliderTemplate::Shape::Box;
        c.size = PositiveSize(o, "size");
    } else if (shape == "sphere") {
        c.shape = ColliderTemplate::Shape::Sphere;
        c.radius = Positive(o, "radius");
    } else if (shape == "capsule") {
        c.shape = ColliderTemplate::Shape::Capsule;
        c.radius = Positive(o, "radius");
        c.height = Positive(o, "height");
    } else {
        o.Fail("unknown shape " + Quoted(shape) + " (the shapes are box, sphere, capsule)");
    }
    c.center = o.Point("center", {0, 0, 0});
    c.trigger = o.Bool("trigger", false);
    o.Finish();
    return c;
}

RigidbodyTemplate ReadRigidbody(Fields o) {
    RigidbodyTemplate r;
    r.kinematic = o.Bool("kinematic", false);
    // Gravity is on unless the file turns it off, while `kinematic` is off unless the file turns
    // it on.
    r.gravity = o.Bool("gravity", true);
    o.Finish();
    return r;
}

AgentTemplate ReadAgent(Fields o) {
    AgentTemplate a;
    // The radius must be above 0; the speed and the stopping distance may be 0.
    a.radius = Positive(o, "radius");
    a.speed = o.NotNegative("speed");
    a.stoppingDistance = o.NotNegative("stoppingDistance");
    o.Finish();
    return a;
}

// Like the collider, but with a cylinder in place of the sphere and capsule, and no trigger flag.
ObstacleTemplate ReadObstacle(Fields o) {
    ObstacleTemplate b;
    std::string shape = o.String("shape");
    if (shape == "box") {
        b.shape = ObstacleTemplate::Shape::Box;
        b.size = PositiveSize(o, "size");
    } else if (shape == "cylinder") {
        b.shape = ObstacleTemplate::Shape::Cylinder;
        b.radius = Positive(o, "radius");
        b.height = Positive(o, "height");
    } else {
        o.Fail("unknown shape " + Quoted(shape) + " (the shapes are box, cylinder)");
    }
    b.center = o.Point("center", {0, 0, 0});
    o.Finish();
    return b;
}

ParticlesTemplate ReadParticles(Fields o) {
    ParticlesTemplate p;
    p.duration = Positive(o, "duration");
    p.loop = o.Bool("loop", false);
    p.endsItself = o.Bool("endsItself", false);
    // MakePrefab adds the self-ending component when endsItself is set, and a looping effect would
    // never reach its end.
    if (p.loop && p.endsItself) o.Fail("a looping effect never ends by itself");
    o.Finish();
    return p;
}

// A part hangs from the root or from a part listed before it, so the parts
// build in file order and never form a loop.
PartTemplate ReadPart(Fields o, std::set<std::string>& seen) {
    PartTemplate p;
    p.name = o.NonEmptyString("name");
    // Names must be unique because the animator check and the parent search in MakePrefab find
    // parts by name alone.
    if (!seen.insert(p.name).second) o.Fail("duplicate part " + Quoted(p.name));
    p.parent = o.String("parent", "");
    // The part's own name is already in `seen` by now, so naming itself needs a test of its own.
    // Leaving the field out hangs the part from the root; writing an empty parent fails, since no
    // part has an empty name.
    if (o.Has("parent") && (p.parent == p.name || !seen.contains(p.parent)))
        o.Fail("field \"parent\" must name a part listed before this one, not " + Quoted(p.parent));
    p.position = o.Point("position", {0, 0, 0});
    p.mesh = o.String("mesh", "");
    p.color = ReadMeshColor(o, p.mesh);
    o.Finish();
    return p;
}

// Finds the rules again from the kind stored in the template. ReadKind took that kind from the
// same table, so during reading the search succeeds and the fallback is not reached.
const KindRules& KindOf(TemplateKind kind) {
    for (const KindRules& rules : Kinds())
        if (rules.kind == kind) return rules;
    return Kinds().front();
}

// Every event of the animator's clips names a method the kind takes, and the
// states the kind plays exist.
void CheckAnimatorFitsKind(Fields& root, const std::string& name,
                           const AnimatorController& controller, const KindRules& kind) {
    // Stops at the first event the kind does not take and names the clip and method. The required
    // states are looked up only after all events have passed.
    for (const AnimationClip& clip : controller.clips)
        for (const AnimationEvent& event : clip.events)
            if (std::find_if(kind.eventMethods.begin(), kind.eventMethods.end(),
                             [&](const char* m) { return event.method == m; }) ==
                kind.eventMethods.end())
                root.Fail("animator " + Quoted(name) + " clip " + Quoted(clip.name) + " calls " +
                          Quoted(event.method) + ", which kind " + Quoted(kind.name) +
                          " does not take");
    for (const char* state : kind.playedStates)
        if (!controller.FindState(state))
            root.Fail("animator " + Quoted(name) + " has no state " + Quoted(state) +
                      ", which kind " + Quoted(kind.name) + " plays");
}

// The animator's file: a plain name under the animation folder; it must exist,
// be usable, and move only parts the template has.
void ReadAnimator(Fields& root, ObjectTemplate& t, const std::string& animationDir) {
    const std::string name = root.String("animator");
    // The name becomes part of a path, so separators and the two dot names are refused to keep the
    // file directly inside the animation folder. A name such as "walker" leads to
    // "walker.animation.json" there.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
        root.Fail("field \"animator\" must be a plain name, not " + Quoted(name));
    const std::string path = animationDir + "/" + name + ".animation.json";
    // With an error code, a failed file query does not throw; it counts as not found and is
    // reported as an unknown animator.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        root.Fail("unknown animator " + Quoted(name) + " (there is no " + path + ")");
    jsondata::Result<AnimatorController> loaded = LoadAnimatorController(path);
    if (!loaded) root.Fail("animator " + Quoted(name) + " cannot be used: " + loaded.error);
    // Needs t.parts complete, and the kind check below needs t.kind, so ReadTemplate calls this
    // after both are set. The root is not in the set: a track can move only a listed part.
    std::set<std::string> parts;
    for (const PartTemplate& p : t.parts) parts.insert(p.name);
    for (const AnimationClip& clip : loaded.value->clips)
        for (const auto& [part, track] : clip.parts)
            if (!parts.contains(part))
                root.Fail("animator " + Quoted(name) + " moves part " + Quoted(part) +
                          ", which is not among \"parts\"");
    CheckAnimatorFitsKind(root, name, *loaded.value, KindOf(t.kind));
    t.animatorName = name;
    // Moved out only after the last check has used it. The controller is shared and const, so
    // every copy made from the template plays the same data.
    t.animator = std::make_shared<const AnimatorController>(std::move(*loaded.value));
}

ObjectTemplate ReadTemplate(const json& j, const std::string& animationDir) {
    Fields root(j, "");
    // Checked first, so a file of another format gets this message and not a complaint about some
    // field.
    if (root.Int("version") != kFormatVersion)
        root.Fail("field \"version\" must be " + std::to_string(kFormatVersion));
    ObjectTemplate t;
    const KindRules& kind = ReadKind(root);
    t.kind = kind.kind;
    // Tests presence only; the values are checked when the fields are read below. Doing it here
    // lets the message name the kind that asks for the field.
    for (const char* field : kind.needs)
        if (!root.Has(field))
            root.Fail("kind " + Quoted(kind.name) + " needs field " + Quoted(field));
    // A number the kind has no use for is an error and is not dropped silently, so the author of a
    // file learns that it would do nothing.
    if (!kind.life && root.Has("life"))
        root.Fail("field \"life\" is not used by kind " + Quoted(kind.name));
    if (!kind.damage && root.Has("damage"))
        root.Fail("field \"damage\" is not used by kind " + Quoted(kind.name));
    if (root.Has("agent") && root.Has("obstacle"))
        root.Fail("a template has an \"agent\" or an \"obstacle\", not both");

    t.name = root.NonEmptyString("name");
    t.tag = ReadTag(root);
    t.layer = ReadLayer(root);
    // Without a scale the object keeps its size; a given one must be above 0 on each axis.
    t.scale = root.Has("scale") ? PositiveSize(root, "scale") : Vec3{1, 1, 1};
    if (root.Has("collider")) t.collider = ReadCollider(root.Child("collider"));
    if (root.Has("rigidbody")) t.rigidbody = ReadRigidbody(root.Child("rigidbody"));
    if (root.Has("agent")) t.agent = ReadAgent(root.Child("agent"));
    if (root.Has("obstacle")) t.obstacle = ReadObstacle(root.Child("obstacle"));
    // Life must be above 0, but a damage of 0 is accepted.
    if (root.Has("life")) t.life = Positive(root, "life");
    if (root.Has("damage")) t.damage = root.NotNegative("damage");
    t.mesh = root.String("mesh", "");
    t.color = ReadMeshColor(root, t.mesh);
    if (root.Has("particles")) t.particles = ReadParticles(root.Child("particles"));
    // Gathers the names while the parts are read: each part checks its parent against it, and the
    // required parts are looked up in it afterwards.
    std::set<std::string> seen;
    // `where` tells the item's place in the file, so an error inside a part can say which part it
    // is.
    for (auto& [item, where] : root.Items("parts", false, kMaxTemplateParts))
        t.parts.push_back(ReadPart(Fields(*item, where), seen));
    for (const char* part : kind.requiredParts)
        if (!seen.contains(part))
            root.Fail("kind " + Quoted(kind.name) + " needs a part named " + Quoted(part));
    // Comes after the parts, because the tracks of the clips are checked against them.
    if (root.Has("animator")) ReadAnimator(root, t, animationDir);
    root.Finish();
    return t;
}

// ---------------------------------------------------------------- building

std::shared_ptr<Material> MaterialOf(const Color& color) {
    auto material = std::make_shared<Material>();
    material->SetColor("_BaseColor", color);
    return material;
}

// The model of one object of the template, shared by every copy.
struct Look {
    // Both pointers are set or both are null; null means that the object has no model.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

// The model library's shared mesh of that name. A name it has no model for
// still gets an (empty) mesh carrying the name, so the object is complete and
// a later model shows without touching the file; the template says so once.
Look LookOf(const std::string& mesh, const Color& color, const std::string& sourcePath,
            std::set<std::string>& warned) {
    Look look;
    // No mesh name means nothing to draw and no warning, unlike a name the library does not know.
    if (mesh.empty()) return look;
    look.mesh = ModelNamed(mesh);
    if (!look.mesh) {
        look.mesh = std::make_shared<Mesh>();
        look.mesh->name = mesh;
        // `warned` covers the root and all parts of one template, so a missing model used by five
        // parts is reported once.
        if (warned.insert(mesh).second)
            Log::Warning(sourcePath + ": no model named " + Quoted(mesh) + "; it shows nothing");
    }
    look.material = MaterialOf(color);
    return look;
}

void AddLook(GameObject& object, const Look& look) {
    // Skips objects without a model. One whose model is missing has an empty mesh, not a null one,
    // and still gets both components.
    if (!look.mesh) return;
    object.AddComponent<MeshFilter>()->mesh = look.mesh;
    object.AddComponent<MeshRenderer>()->material = look.material;
}

void AddCollider(GameObject& object, const ColliderTemplate& c) {
    // Points at whichever collider the switch adds, so the shared settings are written once at the
    // end. A new shape needs its own case, or this would still be null there.
    Collider* collider = nullptr;
    switch (c.shape) {
        case ColliderTemplate::Shape::Box: {
            auto* box = object.AddComponent<BoxCollider>();
            box->size = c.size;
            collider = box;
            break;
        }
        case ColliderTemplate::Shape::Sphere: {
            auto* sphere = object.AddComponent<SphereCollider>();
            sphere->radius = c.radius;
            collider = sphere;
            break;
        }
        case ColliderTemplate::Shape::Capsule: {
            auto* capsule = object.AddComponent<CapsuleCollider>();
            capsule->radius = c.radius;
            capsule->height = c.height;
            collider = capsule;
            break;
        }
    }
    collider->center = c.center;
    collider->isTrigger = c.trigger;
}

void AddObstacle(GameObject& object, const ObstacleTemplate& b) {
    auto* obstacle = object.AddComponent<NavMeshObstacle>();
    obstacle->shape = b.shape == ObstacleTemplate::Shape::Box ? NavMeshObstacle::Shape::Box
                                                              : NavMeshObstacle::Shape::Cylinder;
    obstacle->center = b.center;
    // All measurements are copied whatever the shape; those the shape does not use hold the
    // template's defaults.
    obstacle->size = b.size;
    obstacle->radius = b.radius;
    obstacle->height = b.height;
    // Not a choice of the file: every template obstacle carves.
    obstacle->carving = true;
}

}  // namespace

// Gives the word the files use for the kind, or an empty text for a kind not in the table. The
// pointer stays valid for the whole run.
const char* TemplateKindName(TemplateKind kind) {
    for (const KindRules& k : Kinds())
        if (k.kind == kind) return k.name;
    return "";
}

std::string TemplateDataDir() {
    return GameData::PathOf("templates");
}

// For "rock" this gives "rock.template.json" in the template folder. It only joins the text and
// does not look whether the file exists.
std::string TemplateDataPath(const std::string& name) {
    return TemplateDataDir() + "/" + name + ".template.json";
}

jsondata::Result<ObjectTemplate> ParseObjectTemplate(std::string_view text,
                                                     const std::string& sourceName,
                                                     const std::string& animationDir) {
    return jsondata::Parse<ObjectTemplate>(text, sourceName, [&](const json& j) {
        ObjectTemplate t = ReadTemplate(j, animationDir);
        // The given name takes the place of a path, so the missing-model warning can say where the
        // template came from.
        t.sourcePath = sourceName;
        return t;
    });
}

// Same as ParseObjectTemplate, but reads the text from a file and records its path. Callers must
// check the result before using the value.
jsondata::Result<ObjectTemplate> LoadObjectTemplate(const std::string& path,
                                                    const std::string& animationDir) {
    return jsondata::Load<ObjectTemplate>(path, [&](const json& j) {
        ObjectTemplate t = ReadTemplate(j, animationDir);
        t.sourcePath = path;
        return t;
    });
}

// Does the shared work once, here: models, materials and parent indices. The returned function
// then makes one new object tree per call. `source` must not be null.
Prefab MakePrefab(std::shared_ptr<const ObjectTemplate> source, TemplateComponents gameComponents) {
    std::set<std::string> warned;
    Look rootLook = LookOf(source->mesh, source->color, source->sourcePath, warned);
    std::vector<Look> partLooks;
    // Index of each part's parent among the parts; -1: the root.
    std::vector<int> parents;
    for (const PartTemplate& part : source->parts) {
        partLooks.push_back(LookOf(part.mesh, part.color, source->sourcePath, warned));
        int parent = -1;
        // Searches only the parts handled so far, which is enough because a parent is listed
        // before its children. For a base, an arm on the base and a tip on the arm the result is
        // -1, 0, 1. An empty parent matches no name and stays at -1.
        for (std::size_t i = 0; i < parents.size(); ++i)
            if (source->parts[i].name == part.parent) parent = int(i);
        parents.push_back(parent);
    }
    // `source` is moved into the function only now, after the loops above have read from it. The
    // copied looks hold shared pointers, so all copies use the same meshes and materials.
    return [source = std::move(source), gameComponents = std::move(gameComponents), rootLook,
            partLooks, parents]() -> GameObject* {
        const ObjectTemplate& t = *source;
        // Lasts until the function returns, so the whole object, including what gameComponents
        // adds, is built within it.
        BuildScope scope;
        GameObject* root = GameObject::Create(t.name);
        root->SetTag(t.tag);
        root->SetLayer(t.layer);
        // Set on the root alone; the parts take it over through their parents. With a scale of 2,
        // a part placed 1 above the root ends up 2 above it.
        root->transform().localScale = t.scale;
        if (t.collider) AddCollider(*root, *t.collider);
        if (t.rigidbody) {
            auto* body = root->AddComponent<Rigidbody>();
            body->isKinematic = t.rigidbody->kinematic;
            body->useGravity = t.rigidbody->gravity;
        }
        if (t.agent) {
            auto* agent = root->AddComponent<NavMeshAgent>();
            agent->radius = t.agent->radius;
            agent->speed = t.agent->speed;
            agent->stoppingDistance = t.agent->stoppingDistance;
        }
        if (t.obstacle) AddObstacle(*root, *t.obstacle);
        AddLook(*root, rootLook);
        if (t.particles) {
            auto* particles = root->AddComponent<ParticleSystem>();
            particles->duration = t.particles->duration;
            particles->loop = t.particles->loop;
            // Started after the duration and the loop flag are set, so it does not begin with the
            // component's defaults.
            particles->Play();
            if (t.particles->endsItself) root->AddComponent<SelfEndingEffect>();
        }
        if (t.animator) root->AddComponent<Animator>()->controller = t.animator;
        std::vector<GameObject*> parts;
        for (std::size_t i = 0; i < t.parts.size(); ++i) {
            // `parts` fills in the same order as t.parts, and a parent's index is lower than its
            // child's, so the parent already exists here.
            Transform* parent =
                parents[i] < 0 ? &root->transform() : &parts[std::size_t(parents[i])]->transform();
            GameObject* part = GameObject::Create(t.parts[i].name, parent);
            parts.push_back(part);
            part->SetLayer(t.layer);  // untagged: rules that look for the tag see the root
            part->transform().localPosition = t.parts[i].position;
            AddLook(*part, partLooks[i]);
        }
        // Runs last, so the game's code finds the components and all named parts in place. It may
        // be empty, which leaves the object as the file describes it.
        if (gameComponents) gameComponents(*root, t);
        return root;
    };
}

}  // namespace ww
