// Reading the upgrades' data file; the only upgrade file that includes the
// JSON library.
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "economy/currency_names.h"
#include "economy/upgrades/upgrades_data.h"
#include "platform/data/game_data.h"

namespace ww {
namespace {

using json = nlohmann::json;
using Object = jsondata::Fields;
using jsondata::Quoted;

// Must match the file's "version" field exactly; raise it together with any change to the fields
// read below.
constexpr int kFormatVersion = 1;

Price ReadPrice(Object& parent, const char* key) {
    Object o = parent.Child(key);
    Price price;
    price.currency = ReadCurrencyName(o, o.String("currency"));
    price.cost = o.Int("cost");
    // Both tests are needed: 0 and -5 divide evenly by 5 and are caught by the first, while 12
    // leaves 2 and is caught by the second. 15 passes.
    if (price.cost <= 0 || price.cost % 5 != 0)
        o.Fail("field \"cost\" must be a positive multiple of 5");
    o.Finish();
    return price;
}

Keyframe ReadKey(const json& j, const std::string& where) {
    Object o(j, where);
    Keyframe key;
    key.time = o.Number("time");
    key.value = o.Number("value");
    // Tangents may be left out and are then 0, a flat curve at that key; time and value have no
    // default.
    key.inTangent = o.Number("inTangent", 0);
    key.outTangent = o.Number("outTangent", 0);
    o.Finish();
    return key;
}

KeyframeCurve ReadCurve(Object& o) {
    std::vector<Keyframe> keys;
    for (auto& [element, where] : o.Items("upgradeCurve", true, UpgradesData::kMostKeys)) {
        Keyframe key = ReadKey(*element, where);
        // Equal times are refused too: with times 0, 1, 1 the third key fails. The failure is
        // raised on the key's own element, so the message points at that key and not at the whole
        // upgrade.
        if (!keys.empty() && !(key.time > keys.back().time))
            Object(*element, where).Fail("keys must be in increasing time order");
        keys.push_back(key);
    }
    // An empty list runs through the loop without meeting a check, so it needs this one.
    if (keys.empty()) o.Fail("field \"upgradeCurve\" needs at least one key");
    return KeyframeCurve(std::move(keys));
}

std::string NonEmpty(Object& o, const char* key) {
    std::string text = o.String(key);
    if (text.empty()) o.Fail("field " + Quoted(key) + " must not be empty");
    return text;
}

IncrementalUpgrade ReadUpgrade(Object& parent, const char* key) {
    Object o = parent.Child(key);
    IncrementalUpgrade upgrade;
    upgrade.nameRef = NonEmpty(o, "nameRef");
    upgrade.descriptionRef = NonEmpty(o, "descriptionRef");
    upgrade.attribueSprite = NonEmpty(o, "attribueSprite");
    upgrade.analitcsEventName = NonEmpty(o, "analitcsEventName");
    upgrade.initialPrice = ReadPrice(o, "initialPrice");
    // The running price starts at the initial price, so a freshly read upgrade is priced as its
    // first step.
    upgrade.price = upgrade.initialPrice;
    upgrade.maxTimesBrought = o.Int("maxTimesBrought", IncrementalUpgrade::kNoLimit);
    // kNoLimit is both the default and the lowest value accepted: -1 and 0 pass, -2 fails.
    if (upgrade.maxTimesBrought < IncrementalUpgrade::kNoLimit)
        o.Fail("field \"maxTimesBrought\" must be -1 (no limit) or at least 0");
    upgrade.roundToNearst = o.Number("roundToNearst", 1);
    // The exact comparison is reliable because -1 has an exact float form. 0.5 passes, while 0 and
    // -0.5 fail; a file without the field rounds to 1.
    if (!(upgrade.roundToNearst > 0) && upgrade.roundToNearst != IncrementalUpgrade::kNoRounding)
        o.Fail("field \"roundToNearst\" must be above 0 or -1 (no rounding)");
    upgrade.upgradeCurve = ReadCurve(o);
    o.Finish();
    return upgrade;
}

UpgradesData ReadFile(const json& root) {
    Object o(root, "");
    // The version is tested before any upgrade is read, as the fields below are only meaningful
    // for this format.
    if (o.Int("version") != kFormatVersion)
        o.Fail("unsupported version (this game reads version " + std::to_string(kFormatVersion) +
               ")");
    UpgradesData data;
    data.damage = ReadUpgrade(o, "damage");
    data.radious = ReadUpgrade(o, "radious");
    data.time = ReadUpgrade(o, "time");
    o.Finish();
    // Three comparisons cover every pair. Two upgrades with one key would share a saved value, so
    // buying one would change the other after a reload.
    if (data.damage.nameRef == data.radious.nameRef || data.damage.nameRef == data.time.nameRef ||
        data.radious.nameRef == data.time.nameRef)
        o.Fail("the three upgrades need different \"nameRef\" keys (each names a saved value)");
    return data;
}

}  // namespace

std::string UpgradesDataPath() {
    return GameData::PathOf("upgrades/upgrades.json");
}

// Text in memory and files on disk go through the same ReadFile, so a rule added there holds for
// both.
jsondata::Result<UpgradesData> ParseUpgradesData(std::string_view text,
                                                 const std::string& sourceName) {
    return jsondata::Parse<UpgradesData>(text, sourceName, ReadFile);
}

jsondata::Result<UpgradesData> LoadUpgradesData(const std::string& path) {
    return jsondata::Load<UpgradesData>(path, ReadFile);
}

}  // namespace ww
