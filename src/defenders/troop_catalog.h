#pragma once
// The troops as designers write them: data/troops/troops.json (format and
// the reasoning behind the numbers in data/troops/README.md). It holds the
// stationary troops (class, template, card, reload, level table) and the
// ground troops (template and card with its price rules).
//
// The catalog is plain data: it names template parts and templates, and the
// scene turns it into prefabs (scenes/troop_pieces.h). Whatever the data says
// about a template is checked against the template itself, through a lookup
// the caller gives, so a level that shows a part the model lacks, a ballista
// without its "Shot" state or a catapult without a bucket is refused when the
// file is read, not found out in a battle.
//
// A file with any problem is refused as a whole with
// "<file>: <section>: <problem>"; nothing of it is used. Limits: at most
// kMostStationary stationary and kMostGround ground troops, 1 to
// kMostLevels levels a troop, at most kMostLevelParts parts a level list;
// ids unique across both lists; prices 0 or above in COINS or DIAMONTS, the
// same currency on every level of a troop; a limit of at least 3 purchases.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "defenders/character_info.h"
#include "economy/price.h"
#include "platform/animation/animation.h"
#include "platform/data/json_reader.h"

namespace ww {

enum class TroopClass { Archer, Ballista, Cannon, Catapult, Bomber };

// "archer", "ballista", "cannon", "catapult", "bomber": as the file writes it.
const char* TroopClassName(TroopClass troopClass);

// One level of a troop's table; the parts are named as in the template.
struct TroopLevelData {
    Price price;  // cost of reaching this level; what selling pays back at it
    float newTimerSpeed = 1;
    float dammage = 1;
    float damageRadious = 0;  // 0 for the arrow troops, above 0 for the others
    float maxDistance = 20;
    bool showArrowTail = false;            // archers only
    std::vector<std::string> toActive;     // parts shown from this level on
    std::vector<std::string> toDesactive;  // parts hidden from this level on
};

struct StationaryTroopData {
    std::string id;
    TroopClass troopClass = TroopClass::Archer;
    std::string templateName;  // data/templates/<templateName>.template.json, kind "troop"
    bool special = false;      // offered on special build locations instead of normal ones
    CharacterInfo card;        // baseCharacter left empty: the scene makes the prefab
    float baseReoladTime = 3;
    float projectileGravityMultiplier = 1;
    float velocidadeHorizontal = 8;  // catapults only
    std::string stoneTemplate;       // catapults only: kind "projectile", tag "Stone"
    std::vector<TroopLevelData> levels;
};

struct GroundTroopData {
    std::string id;
    std::string templateName;  // kind "scarecrow", "spikes", "stone" or "hero"
    CharacterInfo card;        // baseCharacter left empty: the scene makes the prefab
};

struct TroopCatalog {
    static constexpr std::size_t kMostStationary = 16;
    static constexpr std::size_t kMostGround = 16;
    static constexpr std::size_t kMostLevels = 8;
    static constexpr std::size_t kMostLevelParts = 64;
    static constexpr int kLeastLimit = 3;  // a ground troop's per-battle limit

    std::vector<StationaryTroopData> stationary;  // in file order, the menus' order
    std::vector<GroundTroopData> ground;

    const StationaryTroopData* FindStationary(std::string_view id) const;
    const GroundTroopData* FindGround(std::string_view id) const;
};

// What the catalog checks of a template it names.
struct TroopTemplateFacts {
    std::string kind;  // as the template files write it: "troop", "projectile", ...
    std::string tag;
    std::vector<std::string> parts;
    std::shared_ptr<const AnimatorController> animator;  // null without one
};
// The facts of template `name`, or why it cannot be used (the message the
// catalog shows under the field that names it).
using TemplateFactsLookup =
    std::function<jsondata::Result<TroopTemplateFacts>(const std::string& name)>;

std::string TroopCatalogPath();  // <data>/troops/troops.json

jsondata::Result<TroopCatalog> ParseTroopCatalog(std::string_view text,
                                                 const std::string& sourceName,
                                                 const TemplateFactsLookup& templates);
jsondata::Result<TroopCatalog> LoadTroopCatalog(const std::string& path,
                                                const TemplateFactsLookup& templates);

}  // namespace ww
