// The troop data read against the shipped templates, the troop prefabs and
// the battle's cards.
#include "scenes/troop_pieces.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "building/make_object_grey.h"
#include "common/troop_parts.h"
#include "defenders/archer.h"
#include "defenders/siege_troops.h"
#include "defenders/stationary_troop.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/render.h"
#include "scenes/battle_pieces.h"

namespace ww {
namespace {

using jsondata::Quoted;

// The reload bar floats this far over the top of the troop's collider; it is
// as wide as the seconds left, so one unit per second reads at a glance.
constexpr float kReloadBarClearance = 0.6f;
constexpr Color kReloadBarColor{1, 0.85f, 0.2f, 1};
// Clip lengths stand for the sounds until they are synthesised.
constexpr float kShotSoundSeconds = 0.8f;
constexpr float kMuzzleFlashSeconds = 0.3f;

// ---------------------------------------------------------------- the troop's parts

// The first object of that name below `root`, depth first in build order.
GameObject* FindPart(const Transform& root, const std::string& name) {
    // Each child is tested before its own subtree, and that subtree before the next sibling, so
    // with duplicate names the first match in this order wins. The root itself is not tested, and
    // a name found nowhere gives null.
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->gameObject()->name() == name) return child->gameObject();
        if (GameObject* below = FindPart(*child, name)) return below;
    }
    return nullptr;
}

// Gives one entry per name, in the order of the names. A name without a matching object leaves a
// null entry in its place, so positions still line up with the data.
std::vector<Ref<GameObject>> PartsNamed(const Transform& root,
                                        const std::vector<std::string>& names) {
    std::vector<Ref<GameObject>> parts;
    for (const std::string& name : names) parts.emplace_back(FindPart(root, name));
    return parts;
}

// Runs for every built troop, because the part references must point into that object's own
// hierarchy; only the numbers are the same for all troops of the data.
std::vector<TroopLevel> LevelsOf(const Transform& root, const StationaryTroopData& data) {
    std::vector<TroopLevel> levels;
    for (const TroopLevelData& d : data.levels) {
        TroopLevel level;
        level.toActive = PartsNamed(root, d.toActive);
        level.toDesactive = PartsNamed(root, d.toDesactive);
        level.newTimerSpeed = d.newTimerSpeed;
        level.price = d.price;
        level.dammage = d.dammage;
        level.damageRadious = d.damageRadious;
        level.maxDistance = d.maxDistance;
        level.showArrowTail = d.showArrowTail;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Height of the top of the template's collider over the root.
float ColliderTop(const ObjectTemplate& t) {
    // Without a collider the top counts as the root's origin, which leaves the reload bar just
    // kReloadBarClearance above it.
    if (!t.collider) return 0;
    const ColliderTemplate& c = *t.collider;
    switch (c.shape) {
        case ColliderTemplate::Shape::Box:
            // A box centred at y 1 with a height of 2 ends at 1 + 2 / 2 = 2, which puts the reload
            // bar at 2.6. All of this is in the root's local space, before its scale.
            return c.center.y + c.size.y / 2;
        case ColliderTemplate::Shape::Sphere:
            return c.center.y + c.radius;
        case ColliderTemplate::Shape::Capsule:
            // The capsule's height runs from end to end, caps included, so half of it reaches the
            // top without adding the radius.
            return c.center.y + c.height / 2;
    }
    return 0;
}

SpriteRenderer* AddReloadBar(GameObject& root, const ObjectTemplate& t) {
    GameObject* bar = GameObject::Create(troop_parts::kReloadBar, &root.transform());
    bar->transform().localPosition = {0, ColliderTop(t) + kReloadBarClearance, 0};
    auto* sprite = bar->AddComponent<SpriteRenderer>();
    sprite->sprite = "reload_bar";
    sprite->color = kReloadBarColor;
    return sprite;
}

// The name serves both the object and its clip. It is moved into the clip last, so the object has
// to be created before that.
AudioSource* AddSound(std::string name, GameObject& parent) {
    GameObject* object = GameObject::Create(name, &parent.transform());
    auto* source = object->AddComponent<AudioSource>();
    source->clip = {std::move(name), kShotSoundSeconds};
    source->spatialBlend = 1;
    source->outputAudioMixerGroup = AudioMixer::kSfxGroup;
    return source;
}

// ---------------------------------------------------------------- the classes

StationaryTroop* AddCannon(GameObject& root, GameObject* shotSpawn) {
    auto* cannon = root.AddComponent<Cannon>();
    // The flash hangs from the shot spawn so that it moves with it; a template without that part
    // gets the flash on the root.
    GameObject* flash =
        GameObject::Create("Muzzle flash", shotSpawn ? &shotSpawn->transform() : &root.transform());
    auto* particles = flash->AddComponent<ParticleSystem>();
    particles->duration = kMuzzleFlashSeconds;
    cannon->shotParticles = particles;
    cannon->shootSound = AddSound("Cannon shot", root);
    return cannon;
}

StationaryTroop* AddCatapult(GameObject& root, const StationaryTroopData& data,
                             const Prefab& stone) {
    auto* catapult = root.AddComponent<Catapult>();
    catapult->stoneLocation = FindPart(root.transform(), troop_parts::kBucket);
    catapult->stone = stone;
    // The animator is already there, since MakePrefab puts it on the root before it calls the
    // game's components.
    catapult->anim = root.GetComponent<Animator>();
    catapult->velocidadeHorizontal = data.velocidadeHorizontal;
    catapult->catapultSound = AddSound("Catapult throw", root);
    return catapult;
}

// Adds the one troop component that fits the data's class and hands it back as the base class, so
// MakeTroopPrefab can fill the shared fields in one place. A new TroopClass needs a case here,
// because the caller writes to the result straight away.
StationaryTroop* AddTroopClass(GameObject& root, const StationaryTroopData& data,
                               const Prefab& stone, GameObject* shotSpawn) {
    switch (data.troopClass) {
        case TroopClass::Archer:
            return root.AddComponent<Archer>();
        case TroopClass::Ballista: {
            auto* ballista = root.AddComponent<Ballista>();
            ballista->ballistaAnimator = root.GetComponent<Animator>();
            return ballista;
        }
        case TroopClass::Cannon:
            return AddCannon(root, shotSpawn);
        case TroopClass::Catapult:
            return AddCatapult(root, data, stone);
        case TroopClass::Bomber:
            return root.AddComponent<BomberMan>();
    }
    return nullptr;
}

// ---------------------------------------------------------------- the cards

struct SceneCards {
    // Kept apart from the cards because empty lists are also a valid outcome, after a catalog that
    // could not be loaded.
    bool made = false;
    BattleTroopCards cards;
};

SceneCards& Cards() {
    static SceneCards cards;
    return cards;
}

// The card with its prefab, or none (logged) when the template cannot be used.
std::optional<CharacterInfo> StationaryCard(const StationaryTroopData& data, TemplateShelf& shelf) {
    // The catalog was loaded with this same shelf's lookup, so a template it asked about comes
    // from the cache here and is not parsed again.
    auto source = shelf.Get(data.templateName);
    if (!source) {
        Log::Error(TroopCatalogPath() + ": " + data.id + ": " + source.error);
        return std::nullopt;
    }
    // The stone gets the game's projectile components as every pooled
    // projectile does.
    Prefab stone;
    // Only the catapult class uses the stone; for the others the prefab stays empty.
    if (data.troopClass == TroopClass::Catapult)
        stone = GroundTroopPrefab(data.stoneTemplate.c_str());
    CharacterInfo card = data.card;
    // The prefab gets its own shared_ptr to the template, so it does not depend on the shelf,
    // which is gone when MakeCards returns.
    card.baseCharacter = MakeTroopPrefab(data, *source.value, std::move(stone));
    return card;
}

// A catalog that fails to load leaves all three lists empty, while a single stationary troop with
// an unusable template only loses its own card.
void MakeCards(BattleTroopCards& cards) {
    TemplateShelf shelf;
    jsondata::Result<TroopCatalog> catalog = LoadTroopCatalog(shelf);
    if (!catalog) {
        Log::Error(catalog.error);
        return;
    }
    // Cards keep the catalog's order within the special and the normal list.
    for (const StationaryTroopData& data : catalog.value->stationary)
        if (std::optional<CharacterInfo> card = StationaryCard(data, shelf))
            (data.special ? cards.special : cards.normal).push_back(std::move(*card));
    for (const GroundTroopData& data : catalog.value->ground) {
        CharacterInfo card = data.card;
        card.baseCharacter = GroundTroopPrefab(data.templateName.c_str());
        // A ground troop whose prefab comes back empty is left out, so no card in the list lacks
        // an object to build.
        if (card.baseCharacter) cards.ground.push_back(std::move(card));
    }
}

}  // namespace

// ---------------------------------------------------------------- TemplateShelf

TemplateShelf::TemplateShelf(std::string templateDir, std::string animationDir)
    : templateDir_(std::move(templateDir)), animationDir_(std::move(animationDir)) {}

// Failures are cached like successes: a bad template is examined once, and later calls return the
// same error even if the file has changed since. A new shelf is needed to read it again.
jsondata::Result<std::shared_ptr<const ObjectTemplate>> TemplateShelf::Get(
    const std::string& name) {
    auto found = loaded_.find(name);
    if (found != loaded_.end()) return found->second;
    jsondata::Result<std::shared_ptr<const ObjectTemplate>> result;
    const std::string path = templateDir_ + "/" + name + ".template.json";
    std::error_code ec;
    // The name must be a bare file name: "a/b" is refused before the disk is asked, so a name
    // cannot lead out of the template folder. The error_code overload makes a failed file check
    // count as no file instead of throwing.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        !std::filesystem::is_regular_file(path, ec)) {
        result.error = "unknown template " + Quoted(name) + " (there is no " + path + ")";
    } else if (auto t = LoadObjectTemplate(path, animationDir_)) {
        result.value = std::make_shared<const ObjectTemplate>(std::move(*t.value));
    } else {
        result.error = "template " + Quoted(name) + " cannot be used: " + t.error;
    }
    return loaded_[name] = result;
}

// Boils a template down to what the catalog reader checks against: kind, tag, part names in file
// order and the animator. An error from Get is passed on unchanged.
jsondata::Result<TroopTemplateFacts> TemplateShelf::Facts(const std::string& name) {
    jsondata::Result<TroopTemplateFacts> facts;
    auto source = Get(name);
    if (!source) {
        facts.error = source.error;
        return facts;
    }
    const ObjectTemplate& t = **source.value;
    TroopTemplateFacts f;
    f.kind = TemplateKindName(t.kind);
    f.tag = t.tag;
    for (const PartTemplate& part : t.parts) f.parts.push_back(part.name);
    f.animator = t.animator;
    facts.value = std::move(f);
    return facts;
}

// The returned function holds a pointer to this shelf, so the shelf must outlive it and stay where
// it is.
TemplateFactsLookup TemplateShelf::Lookup() {
    return [this](const std::string& name) { return Facts(name); };
}

jsondata::Result<TroopCatalog> LoadTroopCatalog(TemplateShelf& shelf, const std::string& path) {
    return LoadTroopCatalog(path, shelf.Lookup());
}

// ---------------------------------------------------------------- the prefab

Prefab MakeTroopPrefab(const StationaryTroopData& data,
                       std::shared_ptr<const ObjectTemplate> source, Prefab stone) {
    // The data and the stone are captured by value, because the prefab runs this for each object
    // it builds, long after the catalog they came from may be gone.
    TemplateComponents components = [data, stone = std::move(stone)](GameObject& root,
                                                                     const ObjectTemplate& t) {
        // Looked up before the class is added, since a cannon hangs its muzzle flash from it.
        GameObject* shotSpawn = FindPart(root.transform(), troop_parts::kShotSpawn);
        StationaryTroop* troop = AddTroopClass(root, data, stone, shotSpawn);
        troop->baseReoladTime = data.baseReoladTime;
        troop->projectileGravityMultiplier = data.projectileGravityMultiplier;
        troop->pivot = FindPart(root.transform(), troop_parts::kPivot);
        troop->shotSpawnPos = shotSpawn;
        troop->timerSprite = AddReloadBar(root, t);
        // The parts exist by now, as MakePrefab builds them before this callback, so the levels
        // can be matched by name.
        troop->troopLevels = LevelsOf(root.transform(), data);
        // The build location greys the preview out until the troop is bought.
        root.AddComponent<MakeObjectGrey>();
    };
    return MakePrefab(std::move(source), std::move(components));
}

// Asks for the base class, so callers need not know which of the troop classes the object carries.
StationaryTroop* TroopOf(GameObject& troop) {
    return troop.GetComponent<StationaryTroop>();
}

// ---------------------------------------------------------------- the cards

const BattleTroopCards& LoadTroopCards() {
    SceneCards& scene = Cards();
    if (!scene.made) {
        // Set before the cards are made, so a failed load is not tried and logged again on each
        // call; only ForgetTroopCards allows another attempt.
        scene.made = true;
        MakeCards(scene.cards);
    }
    return scene.cards;
}

void ForgetTroopCards() {
    // Destroys the stored cards, so references from LoadTroopCards show empty lists afterwards and
    // pointers from TroopCardsOf no longer point to anything. The next LoadTroopCards reads the
    // files anew.
    Cards() = SceneCards{};
}

// The result holds pointers into `cards` and copies nothing, so `cards` must outlive it and its
// lists must stay unchanged meanwhile.
TroopCards TroopCardsOf(const BattleTroopCards& cards) {
    TroopCards out;
    for (const CharacterInfo& card : cards.normal) out.normal.push_back(&card);
    for (const CharacterInfo& card : cards.special) out.special.push_back(&card);
    for (const CharacterInfo& card : cards.ground) out.ground.push_back(&card);
    return out;
}

}  // namespace ww
