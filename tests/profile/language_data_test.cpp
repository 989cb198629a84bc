// Checks on the shipped text resources data/Lang/ENG.xml and data/Lang/PT.xml.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>

#include "platform/engine/log.h"
#include "profile/language_reader.h"
#include "profile/language_resources.h"

namespace ww {
namespace {

struct ShippedTables {
    LanguageReader english;
    LanguageReader portuguese;
};

// Goes through the same two steps for either language: load the resource's text, then pick the
// block named by language out of it. When Load yields no text, the keys-only table comes back, so
// the caller still gets a usable reader and has to look at the log or isLoaded to learn that
// something went wrong.
LanguageReader ReadShipped(const char* resource, const char* language) {
    auto text = LanguageResources::Load(resource);
    if (!text) return LanguageReader::KeysOnly();
    return LanguageReader(*text, language);
}

// SetUp uses fatal ASSERTs: if one fails, googletest skips the test body, so the checks below can
// take both tables as read without errors.
class LanguageDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageResources::SetDirectory({});
        LanguageResources::ForgetReports();
        ASSERT_TRUE(english.isLoaded()) << LanguageResources::FileOf("Lang/ENG");
        ASSERT_TRUE(portuguese.isLoaded()) << LanguageResources::FileOf("Lang/PT");
        // The streamed operand is evaluated just when the assertion fails, that is with at least
        // one captured line, so front() is not called on an empty list.
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.lines().front().text;
    }
    // Must stay declared above the two readers. Members are initialised in declaration order, so
    // the capture is already running while the files are read; below them it would miss their
    // errors and the count in SetUp would be zero regardless.
    LogCapture log;
    LanguageReader english = ReadShipped("Lang/ENG", "English");
    LanguageReader portuguese = ReadShipped("Lang/PT", "Portuguese");
};

// Puts a space before each key so the result can follow a message ending in a colon: {"a", "b"}
// gives " a b", and an empty list gives nothing.
std::string Listed(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += " " + k;
    return out;
}

TEST_F(LanguageDataTest, TheDefaultFolderIsTheDataFolderOfTheBuild) {
    EXPECT_EQ(LanguageResources::directory(), std::filesystem::path(WALLWATCH_DATA_DIR));
    EXPECT_TRUE(std::filesystem::exists(LanguageResources::FileOf("Lang/ENG")));
    EXPECT_TRUE(std::filesystem::exists(LanguageResources::FileOf("Lang/PT")));
}

TEST_F(LanguageDataTest, BothLanguagesHaveTheSameKeys) {
    const auto en = english.Keys(), pt = portuguese.Keys();
    std::vector<std::string> onlyEnglish, onlyPortuguese;
    // set_difference needs both ranges sorted, which holds as long as Keys() returns them in
    // order. It works one way, hence two calls: with English {a, b} and Portuguese {b, c} the
    // first yields a and the second yields c.
    std::ranges::set_difference(en, pt, std::back_inserter(onlyEnglish));
    std::ranges::set_difference(pt, en, std::back_inserter(onlyPortuguese));
    EXPECT_TRUE(onlyEnglish.empty()) << "only in ENG.xml:" << Listed(onlyEnglish);
    EXPECT_TRUE(onlyPortuguese.empty()) << "only in PT.xml:" << Listed(onlyPortuguese);
}

TEST_F(LanguageDataTest, EveryKeyTheGameAsksForHasATextInBothLanguages) {
    // Keys are matched letter by letter, so the odd spellings here must stay the same as in both
    // XML files.
    const char* keys[] = {
        // battle controller
        "mainmenu",
        "mainmenusure",
        "restart",
        "restartsure",
        "yes",
        "no",
        "special",
        "normalTroops",
        // continue offer, waves, troop menus, air strike
        "continue",
        "continue2",
        "useContinue",
        "watch",
        "nothanks",
        "adnotloaded",
        "wave",
        "upgrade",
        "lvlmax",
        "nomeney",
        "useairstrike",
        "airstike2",
        "airstike3",
        "claimit",
        // wallet
        "coins",
        "diamonts",
        "airstrikes",
        "lifes",
        "nocoins",
        "nodiamonts",
        // levels and menu
        "safe",
        "underattack",
        "totalwaves",
        "totalenemeis",
        "victories",
        "losses",
        "unlockVillage",
        "village",
        "isunlock",
        "version",
        "lvl1name",
        "lvl2name",
        "lvl3name",
        // saved data and settings
        "mwon",
        "mlost",
        "enemieskilled",
        "warning",
        "resetdata1",
        "verylowquality",
        "lowquality",
        "medquality",
        "highquality",
        "veryhighquality",
        // offers, ads, rating
        "more",
        "adsstatus1",
        "adsstatus2",
        "enojoying",
        "rategame0",
        "rategame1",
        "later",
        "never",
        // referral and game services
        "loading",
        "yourcode",
        "codeerro",
        "codeerro2",
        "codeerro3",
        "sucessCode",
        "adquired",
        "shareSubject",
        "shareText1",
        "shareText2",
        "googleplaygames",
        "logingoogledesc",
        "loginnow",
        "loginlater",
        "signin",
        "signout",
        "trysignin",
        "connected",
        "notconnected",
        "nointernet",
        "todayr",
        "weekr",
        "alltimer",
        "reportScoreSucess",
        "reportScoreFailed",
    };
    for (const char* key : keys) {
        // HasKey comes first so that a missing key short-circuits before getString, which would
        // log an error for it. EXPECT lets the loop go on, so one run names each failing key.
        EXPECT_TRUE(english.HasKey(key) && !english.getString(key).empty()) << "ENG: " << key;
        EXPECT_TRUE(portuguese.HasKey(key) && !portuguese.getString(key).empty()) << "PT: " << key;
    }
}

// The code replaces "?d" and "?v" inside some texts: a translation that drops
// or adds one shows a raw mark or loses a number.
TEST_F(LanguageDataTest, BothLanguagesCarryTheSameReplacementMarks) {
    auto marksOf = [](const std::string& text) {
        std::multiset<std::string> found;  // "?" followed by a lower-case letter
        // Written as i + 1 < size because size() - 1 would wrap around on an empty text. For "?v
        // of ?d" the result is {"?d", "?v"}: a multiset ignores order, which translation may
        // change, but keeps count, so a mark used twice must appear twice in both languages.
        // "Sure?" yields nothing, having no letter after the mark.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '?' && text[i + 1] >= 'a' && text[i + 1] <= 'z')
                found.insert(text.substr(i, 2));
        return found;
    };
    for (const std::string& key : english.Keys()) {
        if (!portuguese.HasKey(key)) continue;  // reported by the key-set check
        EXPECT_EQ(marksOf(english.getString(key)), marksOf(portuguese.getString(key))) << key;
    }
    // Comparing the languages with each other would still pass if both had lost their marks, so
    // this one text is also held to a fixed pair.
    EXPECT_EQ(marksOf(english.getString("unlockVillage")),
              (std::multiset<std::string>{"?d", "?v"}));
}

TEST_F(LanguageDataTest, TextsAreTranslatedNotCopied) {
    // Names of places may coincide; ordinary words should not, apart from a few.
    int same = 0;
    std::string sameKeys;
    for (const std::string& key : english.Keys()) {
        // The key must exist on both sides before the texts are compared; otherwise a missing
        // Portuguese entry would read as empty and could match an empty English one.
        if (portuguese.HasKey(key) && english.getString(key) == portuguese.getString(key)) {
            ++same;
            sameKeys += " " + key;
        }
    }
    // Up to two matches are tolerated and a third fails, with the collected keys showing which
    // texts to look at.
    EXPECT_LE(same, 2) << "identical in both languages:" << sameKeys;
}

}  // namespace
}  // namespace ww
