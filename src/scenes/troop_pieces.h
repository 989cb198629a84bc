#pragma once
// The troops of a battle as the build menus sell them: the troop data
// (defenders/troop_catalog.h) read against the shipped templates, and the
// prefabs that build a ready troop from a template and its data.
//
// A troop prefab builds the template's object (its pivot, shot spawn, level
// parts, collider and animator) and attaches the class of the data (Archer,
// Ballista, Cannon, Catapult, BomberMan) with its reload, gravity, pivot,
// shot spawn, reload bar ("Reload bar", a sprite over the troop) and its
// level table, whose parts are the template's part objects of the names the
// data gives. A catapult also gets its bucket, its animator and the stone
// prefab; a ballista its animator. The root carries the grey look of a
// preview (MakeObjectGrey). The troop is made at level -1 (a preview
// that does nothing) and is bought by its build location.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "defenders/character_info.h"
#include "defenders/troop_catalog.h"
#include "platform/engine/engine.h"
#include "scenes/battle_pieces.h"
#include "scenes/object_templates.h"

namespace ww {

class GameObject;
class StationaryTroop;

// Templates by name from one folder, each read once and kept; what the troop
// catalog needs to know of them (TemplateFactsLookup) comes from the same copy.
class TemplateShelf {
public:
    explicit TemplateShelf(std::string templateDir = TemplateDataDir(),
                           std::string animationDir = AnimationDataDir());

    // The template, or why it cannot be used ("unknown template ..." when
    // there is no file, "template ... cannot be used: <message>" otherwise).
    jsondata::Result<std::shared_ptr<const ObjectTemplate>> Get(const std::string& name);
    jsondata::Result<TroopTemplateFacts> Facts(const std::string& name);
    // A lookup that reads through this shelf (which must outlive it).
    TemplateFactsLookup Lookup();

private:
    std::string templateDir_, animationDir_;
    std::map<std::string, jsondata::Result<std::shared_ptr<const ObjectTemplate>>> loaded_;
};

// The troop data file read against the templates of `shelf`.
jsondata::Result<TroopCatalog> LoadTroopCatalog(TemplateShelf& shelf,
                                                const std::string& path = TroopCatalogPath());

// A prefab of the troop `data` describes, built from `source` (the template
// `data` names). `stone` is the catapult's stone and is only used by one.
Prefab MakeTroopPrefab(const StationaryTroopData& data,
                       std::shared_ptr<const ObjectTemplate> source, Prefab stone = {});

// The troop component on a troop object the prefab built, or null.
StationaryTroop* TroopOf(GameObject& troop);

// The cards the battle's menus sell: the normal and special build-location
// troops in the data's order, and the ground-troop buttons' cards. Each
// card's baseCharacter builds its troop with the game's components.
struct BattleTroopCards {
    std::vector<CharacterInfo> normal;
    std::vector<CharacterInfo> special;
    std::vector<CharacterInfo> ground;
};

// The shipped troops' cards, made on the first call of a scene and the same
// object on every later call: the menus keep pointers to the cards for the
// whole battle, and the cards stay where they are until the scene is torn
// down. A data file or template that cannot be used is logged once a scene
// and leaves its cards out (every card, when the data file is refused).
const BattleTroopCards& LoadTroopCards();
// Drops the scene's cards; called when a scene is torn down, after its
// objects are gone.
void ForgetTroopCards();

// The cards as the build menus take them (pointers into `cards`).
TroopCards TroopCardsOf(const BattleTroopCards& cards);

}  // namespace ww
