// The upgrades' data file: the shipped one loads and its texts exist in both
// languages; damaged files are refused with "<file>: <section>: <problem>".
#include "economy/upgrades/upgrades_data.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/language_reader.h"
#include "profile/language_resources.h"

namespace ww {
namespace {

// The parser is fed one valid text held in memory, then copies of it that each carry a single
// damage, and its result is read either as a value or as an error message. The loader is then
// tried on a path that does not exist and on the shipped file. The keys found in the shipped file
// are looked up in both language tables, which ties the upgrade data to the texts it refers to.
constexpr const char* kSource = "upgrades.json";

// The three upgrades differ on purpose: "radious" leaves out the limit and the rounding so that
// their defaults show, and only some curve keys give tangents. The damaged cases search this text
// literally, so a change of spacing or field order here can break their search strings.
const std::string kValid = R"({
  "version": 1,
  "damage": {"nameRef": "a", "descriptionRef": "ad", "attribueSprite": "ia",
             "analitcsEventName": "A", "initialPrice": {"currency": "DIAMONTS", "cost": 100},
             "maxTimesBrought": -1, "roundToNearst": 5,
             "upgradeCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 10, "outTangent": 1}]},
  "radious": {"nameRef": "b", "descriptionRef": "bd", "attribueSprite": "ib",
              "analitcsEventName": "B", "initialPrice": {"currency": "COINS", "cost": 50},
              "upgradeCurve": [{"time": 1, "value": 8}]},
  "time": {"nameRef": "c", "descriptionRef": "cd", "attribueSprite": "ic",
           "analitcsEventName": "C", "initialPrice": {"currency": "DIAMONTS", "cost": 5},
           "maxTimesBrought": 4, "roundToNearst": -1,
           "upgradeCurve": [{"time": 1, "value": 6, "inTangent": 2, "outTangent": -1}]}
})";

TEST(UpgradesData, AValidFileGivesEveryField) {
    auto data = ParseUpgradesData(kValid, kSource);
    ASSERT_TRUE(data) << data.error;
    const IncrementalUpgrade& damage = data.value->damage;
    EXPECT_EQ(damage.nameRef, "a");
    // The save key is built from nameRef, here "a" giving "asave". Two upgrades with the same
    // nameRef would therefore get the same save key, and a file with a shared name is among the
    // refused ones below.
    EXPECT_EQ(damage.saveKey(), "asave");
    EXPECT_EQ(damage.descriptionRef, "ad");
    EXPECT_EQ(damage.attribueSprite, "ia");
    EXPECT_EQ(damage.analitcsEventName, "A");
    EXPECT_EQ(damage.initialPrice, Price(GameCurrency::DIAMONTS, 100));
    // The file gives just the initial price; a freshly parsed upgrade must already have its
    // current price set to it.
    EXPECT_EQ(damage.price, damage.initialPrice);
    EXPECT_EQ(damage.maxTimesBrought, -1);
    EXPECT_FLOAT_EQ(damage.roundToNearst, 5);
    // A keyframe lists time, value, in tangent and out tangent. A tangent left out of the file
    // counts as 0, so the second key, which names only its out tangent, becomes {1, 10, 0, 1}.
    EXPECT_EQ(damage.upgradeCurve.keys(), (std::vector<Keyframe>{{0, 0, 0, 0}, {1, 10, 0, 1}}));
    // Defaults: no limit, whole points.
    EXPECT_EQ(data.value->radious.maxTimesBrought, -1);
    EXPECT_FLOAT_EQ(data.value->radious.roundToNearst, 1);
    EXPECT_EQ(data.value->radious.initialPrice.currency, GameCurrency::COINS);
    EXPECT_EQ(data.value->time.maxTimesBrought, 4);
    // A rounding of -1 is a legal setting of its own and must come through unchanged, not be
    // replaced by the default of 1.
    EXPECT_FLOAT_EQ(data.value->time.roundToNearst, -1);
    EXPECT_EQ(data.value->time.upgradeCurve.keys(), (std::vector<Keyframe>{{1, 6, 2, -1}}));
}

// One damage to the valid text: the first occurrence of "from" is replaced by "to". The section is
// matched exactly between the file name and the problem, while the problem needs to be just a part
// of the message.
struct BrokenCase {
    const char* what;
    const char* from;
    const char* to;
    const char* section;  // "" when the problem is the whole file
    const char* problem;
};

TEST(UpgradesData, DamagedFilesAreRefusedWithFileSectionAndProblem) {
    // Search strings must be long enough to hit the intended upgrade. The zero price looks for the
    // cost 5 together with its closing brace, because without the brace it would also fit the
    // start of the cost 50. For keys out of order the error names index 1, the key that fails to
    // come after the one before it.
    const BrokenCase cases[] = {
        {"not JSON", R"("version": 1,)", R"("version": 1,,)", "", "not valid JSON"},
        {"wrong version", R"("version": 1)", R"("version": 2)", "", "unsupported version"},
        {"missing upgrade", R"("radious": {)", R"("radius": {)", "", R"(missing field "radious")"},
        {"missing field", R"("nameRef": "b", )", "", "radious", R"(missing field "nameRef")"},
        {"empty name", R"("nameRef": "b")", R"("nameRef": "")", "radious",
         R"(field "nameRef" must not be empty)"},
        {"shared name", R"("nameRef": "c")", R"("nameRef": "a")", "", "different \"nameRef\" keys"},
        {"misspelt field", R"("roundToNearst": 5)", R"("roundToNearest": 5)", "damage",
         R"(unknown field "roundToNearest")"},
        {"unknown currency", R"("COINS")", R"("GOLD")", "radious.initialPrice",
         R"(unknown currency "GOLD")"},
        {"price not in fives", R"("cost": 50)", R"("cost": 52)", "radious.initialPrice",
         "positive multiple of 5"},
        {"zero price", R"("cost": 5})", R"("cost": 0})", "time.initialPrice",
         "positive multiple of 5"},
        {"wrong type", R"("cost": 100)", R"("cost": "100")", "damage.initialPrice",
         R"(field "cost" must be)"},
        {"bad limit", R"("maxTimesBrought": 4)", R"("maxTimesBrought": -2)", "time",
         "must be -1 (no limit) or at least 0"},
        {"zero rounding", R"("roundToNearst": 5)", R"("roundToNearst": 0)", "damage",
         "must be above 0 or -1"},
        {"negative rounding", R"("roundToNearst": -1)", R"("roundToNearst": -2)", "time",
         "must be above 0 or -1"},
        {"no keys", R"([{"time": 1, "value": 8}])", "[]", "radious",
         R"(field "upgradeCurve" needs at least one key)"},
        {"keys out of order", R"({"time": 0, "value": 0}, {"time": 1)",
         R"({"time": 2, "value": 0}, {"time": 1)", "damage.upgradeCurve[1]",
         "increasing time order"},
        {"repeated key time", R"({"time": 0, "value": 0}, {"time": 1)",
         R"({"time": 1, "value": 0}, {"time": 1)", "damage.upgradeCurve[1]",
         "increasing time order"},
        {"key without value", R"({"time": 1, "value": 8})", R"({"time": 1})",
         "radious.upgradeCurve[0]", R"(missing field "value")"},
        {"misspelt tangent", R"("inTangent": 2)", R"("inTangnet": 2)", "time.upgradeCurve[0]",
         R"(unknown field "inTangnet")"},
        {"number too large", R"("value": 8})", R"("value": 1e300})", "radious.upgradeCurve[0]",
         "out of range"},
    };
    for (const BrokenCase& c : cases) {
        std::string text = kValid;
        const auto at = text.find(c.from);
        // This has to stop the test: calling replace with npos would throw, and a case whose
        // search string is gone would otherwise test undamaged text.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, std::string(c.from).size(), c.to);
        auto result = ParseUpgradesData(text, kSource);
        EXPECT_FALSE(result.ok()) << c.what;
        const std::string& error = result.error;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file name.
        EXPECT_EQ(error.rfind(std::string(kSource) + ": ", 0), 0u) << c.what << ": " << error;
        // An empty section marks a problem of the whole file, and then no section name is looked
        // for.
        if (*c.section) {
            EXPECT_NE(error.find(std::string(kSource) + ": " + c.section + ": "), std::string::npos)
                << c.what << ": " << error;
        }
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
    }
}

TEST(UpgradesData, AMissingFileIsRefusedByName) {
    auto result = LoadUpgradesData("/nonexistent/upgrades.json");
    EXPECT_FALSE(result.ok());
    // The message must start with the path exactly as it was passed in, directory included.
    EXPECT_EQ(result.error.rfind("/nonexistent/upgrades.json: ", 0), 0u) << result.error;
}

TEST(UpgradesData, TheShippedFileLoadsAndItsTextsExistInBothLanguages) {
    auto data = LoadUpgradesData(UpgradesDataPath());
    ASSERT_TRUE(data) << data.error;
    LanguageResources::SetDirectory({});
    struct Table {
        const char* resource;
        const char* language;
    } tables[] = {{"Lang/ENG", "English"}, {"Lang/PT", "Portuguese"}};
    for (const Table& table : tables) {
        auto text = LanguageResources::Load(table.resource);
        ASSERT_TRUE(text) << table.resource;
        LanguageReader texts(*text, table.language);
        const char* file = table.resource;
        // The list holds pointers, so the upgrades are not copied for the loop. For each of them
        // both the name and the description key must exist and have a text that is not empty, in
        // each table.
        for (const IncrementalUpgrade* u :
             {&data.value->damage, &data.value->radious, &data.value->time}) {
            for (const std::string& key : {u->nameRef, u->descriptionRef})
                EXPECT_TRUE(texts.HasKey(key) && !texts.getString(key).empty())
                    << file << ": " << key;
        }
        // No upgrade refers to this key here, so it is checked once per table, outside the loop
        // over the upgrades.
        EXPECT_TRUE(texts.HasKey("shop")) << file;
    }
}

}  // namespace
}  // namespace ww
