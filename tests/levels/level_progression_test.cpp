/*
 * Drives a LevelProgression keeper through an engine fixture with an in-memory store and checks
 * how it loads, repairs, saves, resets and unlocks level records. A test prepares the store or the
 * records, opens the main menu through StartMenu, then reads the outcome from the shared LevelInfo
 * objects, the camera position, the log and the stored text. Piece and Base64 build the expected
 * text without the code under test. The keeper sits in a static instance that survives scene
 * loads, so a test that needs a second real start must destroy the first keeper before it.
 */
#include "levels/level_progression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levels/camera_positions.h"
#include "levels/main_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using Levels = std::vector<std::shared_ptr<LevelInfo>>;

// MakeLevels sets no date, yet whole saved texts are compared, so a record whose date was left
// alone must be written with exactly this value.
constexpr const char* kDate = "01/01/0001 00:00:00";

// An independent Base64 encoder, so the tests do not trust the one under test.
std::string Base64(const std::string& text) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // bits counts the bits not yet written out, kept at the low end of held. For "lv", 'l' is
    // 01101100: its top six bits make 27, 'b', and 00 waits. 'v' is 01110110, so the next six bits
    // are 000111, which is 7, 'H'.
    int bits = 0, held = 0;
    // The bytes are read as unsigned, because a negative char would be sign-extended and its high
    // one bits would overwrite the bits already held.
    for (unsigned char c : text) {
        held = (held << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += digits[(held >> bits) & 63];
        }
    }
    // One or two input bytes can remain after the last group of three, leaving two or four bits.
    // They are moved to the top of a six-bit digit with zeros below, and the padding then fills
    // the group of four.
    if (bits > 0) out += digits[(held << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

// Builds one saved record without its closing question mark, which callers add. The state is
// passed as its number, 0 for SAFE and 1 for UNDER_ATTACK, and the lock becomes "s" or "n".
// Piece(2, 1, 0, 0, false, 3) gives "lvl2name,1,0,", the date, then "0,n,3,"; the trailing comma
// belongs to the format.
std::string Piece(int number, int won, int lost, int state, bool locked, int stars) {
    return "lvl" + std::to_string(number) + "name," + std::to_string(won) + "," +
           std::to_string(lost) + "," + kDate + "," + std::to_string(state) + "," +
           (locked ? "s" : "n") + "," + std::to_string(stars) + ",";
}

// Level numbers start at 1 while indexes start at 0, so level n is at levels[n - 1]. The other
// fields keep the defaults of LevelInfo.
Levels MakeLevels(int count) {
    Levels levels;
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelInfo>();
        level->levelNumber = i + 1;
        levels.push_back(level);
    }
    return levels;
}

// Registers a menu scene and an empty battle scene. The keeper and the fixture point to the same
// LevelInfo objects, so a test can change a record and see the keeper's changes without copying
// anything back.
class LevelProgressionTest : public test::EngineTest {
protected:
    void SetUp() override {
        // Set to true beforehand so that the first keeper's clearing of this static flag can be
        // observed; it also removes what an earlier test left there.
        LevelProgression::wonLastLevel = true;
        // The lambda reads levels when the scene loads, not when it is registered. A test may
        // therefore replace the vector in its body, as long as it does so before StartMenu.
        engine->scenes().Register("Main menu", [this] {
            // One camera position per level, as the menu expects.
            auto* camera = GameObject::Create("Camera")->AddComponent<CameraPositions>();
            for (std::size_t i = 0; i < levels.size(); ++i)
                camera->positions.emplace_back(GameObject::Create("View " + std::to_string(i + 1)));
            GameObject::Create("Menu")->AddComponent<MainMenu>();
            auto* keeper =
                GameObject::Create("Level progression")->AddComponent<LevelProgression>();
            keeper->levels = levels;
        });
        engine->scenes().Register("Level 1", [] {});
    }
    // The base teardown runs while the test's store is still installed; the services go back to
    // their defaults after that.
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }

    // Opens the main menu and lets the keeper start.
    LevelProgression& StartMenu() {
        // Loading creates the keeper and sets the instance, but its index stays -1 until the step
        // runs its start. EXPECT is used for the check because a gtest ASSERT cannot stand in a
        // function that returns a value.
        engine->scenes().LoadScene("Main menu");
        Step();
        EXPECT_NE(LevelProgression::instance, nullptr);
        return *LevelProgression::instance;
    }
    void StoreProgression(const std::string& text) {
        store.SetString(LevelProgression::prefsKey, Base64(text));
    }
    std::string StoredText() const { return store.GetString(LevelProgression::prefsKey); }

    // Member initializers run before SetUp, so the memory store is in place before a scene can
    // create a keeper. Install takes over the store, and this reference is used to inspect it.
    MemoryKeyValueStore& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    Levels levels = MakeLevels(5);
};

TEST_F(LevelProgressionTest, AFreshInstallUnlocksAndSelectsLevelOneOnly) {
    engine->scenes().LoadScene("Main menu");
    ASSERT_NE(LevelProgression::instance, nullptr);
    EXPECT_EQ(LevelProgression::instance->selectedLevelIndex, -1);  // not ready before it starts
    EXPECT_FALSE(LevelProgression::wonLastLevel);
    Step();

    LevelProgression& keeper = *LevelProgression::instance;
    EXPECT_EQ(keeper.selectedLevelIndex, 0);
    EXPECT_EQ(keeper.lastLevelPlayed, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]->isLocked, i != 0) << i;
        EXPECT_EQ(levels[i]->state, LevelInfo::UNDER_ATTACK) << i;
    }
    EXPECT_EQ(LevelProgression::selectedLevel(), levels[0].get());
    EXPECT_EQ(keeper.GetCurrentLevelSelectedInfo(), levels[0].get());
    EXPECT_EQ(CameraPositions::instance->positionIndex, 0);
    EXPECT_EQ(MainMenu::instance->infoRefreshes, 1);
    // Nothing is written until the next save.
    EXPECT_FALSE(LevelProgression::HasAnySave());
}

TEST_F(LevelProgressionTest, TheSaveIsTheBase64OfEachRecordFollowedByAQuestionMark) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;  // the records, as they should be saved
        // Runs after the keeper has started, so it needs to set just what differs from a fresh
        // start. The second case, for instance, relies on level 1 being open already.
        void (*arrange)(Levels&);
    };
    const Case cases[] = {
        {"fresh",
         {Piece(1, 0, 0, 1, false, 0), Piece(2, 0, 0, 1, true, 0), Piece(3, 0, 0, 1, true, 0),
          Piece(4, 0, 0, 1, true, 0), Piece(5, 0, 0, 1, true, 0)},
         [](Levels&) {}},
        {"two won, third open",
         {Piece(1, 3, 1, 0, false, 3), Piece(2, 1, 0, 0, false, 2), Piece(3, 0, 2, 1, false, 0),
          Piece(4, 0, 0, 1, true, 0), Piece(5, 0, 0, 1, true, 0)},
         [](Levels& l) {
             l[0]->timesWon = 3, l[0]->timesLost = 1, l[0]->state = LevelInfo::SAFE,
             l[0]->stars = 3;
             l[1]->timesWon = 1, l[1]->state = LevelInfo::SAFE, l[1]->isLocked = false,
             l[1]->stars = 2;
             l[2]->timesLost = 2, l[2]->isLocked = false;
         }},
        {"all won",
         {Piece(1, 1, 0, 0, false, 1), Piece(2, 1, 0, 0, false, 1), Piece(3, 1, 0, 0, false, 1),
          Piece(4, 1, 0, 0, false, 1), Piece(5, 10, 20, 0, false, 4)},
         [](Levels& l) {
             for (auto& r : l)
                 r->timesWon = 1, r->state = LevelInfo::SAFE, r->isLocked = false, r->stars = 1;
             l[4]->timesWon = 10, l[4]->timesLost = 20, l[4]->stars = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        levels = MakeLevels(5);
        LevelProgression& keeper = StartMenu();
        c.arrange(levels);
        // Read just before the save, so that flushes made earlier in the loop do not count.
        int flushes = store.flushCount();
        keeper.SaveAllProgression();
        std::string expected;
        for (const std::string& piece : c.pieces) expected += piece + "?";
        EXPECT_EQ(keeper.GetProgressionText(), expected);
        EXPECT_EQ(StoredText(), Base64(expected));
        EXPECT_EQ(store.flushCount(), flushes + 1);  // flushed to disk after each save
        // Without this, the keeper made for the next case would be a later copy and remove itself,
        // and the old keeper would still hold the previous records.
        DestroyImmediate(keeper.gameObject());
    }
}

// Compares with a literal, so a mistake shared by the keeper and the Base64 helper would still
// show. The single record and its question mark take 40 bytes: 13 groups of three and one byte
// over, hence the two padding signs.
TEST_F(LevelProgressionTest, TheStoredValueIsStandardBase64) {
    levels = MakeLevels(1);
    StartMenu().SaveAllProgression();
    EXPECT_EQ(StoredText(), "bHZsMW5hbWUsMCwwLDAxLzAxLzAwMDEgMDA6MDA6MDAsMSxuLDAsPw==");
}

TEST_F(LevelProgressionTest, LoadingAGoodSaveRestoresEveryRecordAndSelectsTheLastUnlocked) {
    StoreProgression(Piece(1, 3, 1, 0, false, 3) + "?" + Piece(2, 1, 2, 0, false, 1) + "?" +
                     Piece(3, 0, 4, 1, false, 0) + "?" + Piece(4, 0, 0, 1, true, 0) + "?" +
                     Piece(5, 0, 0, 1, true, 0) + "?");
    LevelProgression& keeper = StartMenu();

    // lastLevelPlayed is a level number and selectedLevelIndex an index, so both 3 and 2 mean
    // level 3, the last record stored as unlocked.
    EXPECT_EQ(keeper.lastLevelPlayed, 3);
    EXPECT_EQ(keeper.selectedLevelIndex, 2);
    EXPECT_EQ(CameraPositions::instance->positionIndex, 2);
    EXPECT_EQ(MainMenu::instance->infoRefreshes, 1);
    struct Expect {
        int won, lost;
        LevelInfo::STATE state;
        bool locked;
        int stars;
    };
    const Expect expected[] = {
        {3, 1, LevelInfo::SAFE, false, 3},         {1, 2, LevelInfo::SAFE, false, 1},
        {0, 4, LevelInfo::UNDER_ATTACK, false, 0}, {0, 0, LevelInfo::UNDER_ATTACK, true, 0},
        {0, 0, LevelInfo::UNDER_ATTACK, true, 0},
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(levels[i]->timesWon, expected[i].won);
        EXPECT_EQ(levels[i]->timesLost, expected[i].lost);
        EXPECT_EQ(levels[i]->state, expected[i].state);
        EXPECT_EQ(levels[i]->isLocked, expected[i].locked);
        EXPECT_EQ(levels[i]->stars, expected[i].stars);
    }
    // A save of what was loaded writes the same text back.
    keeper.SaveAllProgression();
    EXPECT_EQ(StoredText(),
              Base64(Piece(1, 3, 1, 0, false, 3) + "?" + Piece(2, 1, 2, 0, false, 1) + "?" +
                     Piece(3, 0, 4, 1, false, 0) + "?" + Piece(4, 0, 0, 1, true, 0) + "?" +
                     Piece(5, 0, 0, 1, true, 0) + "?"));
}

// What a load leaves: the locks, the states, the selection, the log.
struct RepairCase {
    const char* name;
    std::string stored;        // the decoded text (Base64-encoded before storing)
    bool storeRaw;             // store `stored` as it is, not encoded
    std::vector<bool> locked;  // per level after the load
    std::vector<LevelInfo::STATE> states;
    // When the levels start over, selected and lastPlayed are both 0. In the other cases
    // lastPlayed is selected + 1, even when just level 1 is open, so the pair tells a load that
    // kept something from a restart.
    int selected, lastPlayed;
    int warnings;
};

// These short names serve the table below; in a stored piece, S is written as 0 and U as 1.
const LevelInfo::STATE S = LevelInfo::SAFE;
const LevelInfo::STATE U = LevelInfo::UNDER_ATTACK;

TEST_F(LevelProgressionTest, LoadRepairsGapsSkipsBadPiecesAndIgnoresExtraOnes) {
    // The selection follows the locks as stored, before gaps are repaired. In the first case level
    // 4 is won, so level 5 opens, yet the selection stays at index 3. In the case of corrupt
    // pieces, "x" is no count and 7 is no state, so both pieces are dropped: level 2 opens because
    // level 1 is won, while level 3 stays locked with the state its record had before the load.
    // Level 4 does not open from it.
    const RepairCase cases[] = {
        {"level 4 won but level 5 stored locked: 5 opens, the selection stays on 4",
         Piece(1, 1, 0, 0, false, 3) + "?" + Piece(2, 1, 0, 0, false, 3) + "?" +
             Piece(3, 1, 0, 0, false, 3) + "?" + Piece(4, 1, 0, 0, false, 3) + "?" +
             Piece(5, 0, 0, 1, true, 0) + "?",
         false,
         {false, false, false, false, false},
         {S, S, S, S, U},
         3,
         4,
         0},
        // Levels newer than the save start fresh (locked, under attack); the
        // first opens after the won level 2, and none of them opens another.
        {"a save of two levels: the third opens, the others stay locked",
         Piece(1, 1, 0, 0, false, 2) + "?" + Piece(2, 1, 0, 0, false, 2) + "?",
         false,
         {false, false, false, true, true},
         {S, S, U, U, U},
         1,
         2,
         0},
        {"a save of two levels, the second not won: nothing more opens",
         Piece(1, 1, 0, 0, false, 2) + "?" + Piece(2, 0, 1, 1, false, 0) + "?",
         false,
         {false, false, true, true, true},
         {S, U, U, U, U},
         1,
         2,
         0},
        {"corrupt pieces are skipped, their records keep their values, one warning",
         Piece(1, 1, 0, 0, false, 2) + "?" + "lvl2name,x,0," + kDate + ",0,n,2," + "?" +
             "lvl3name,1,0," + kDate + ",7,n,1," + "?" + Piece(4, 0, 0, 1, true, 0) + "?" +
             Piece(5, 0, 0, 1, true, 0) + "?",
         false,
         {false, false, true, true, true},
         {S, U, S, U, U},
         0,
         1,
         1},
        {"more pieces than levels: the extra ones are ignored",
         Piece(1, 1, 0, 0, false, 2) + "?" + Piece(2, 0, 0, 1, false, 0) + "?" +
             Piece(3, 0, 0, 1, true, 0) + "?" + Piece(4, 0, 0, 1, true, 0) + "?" +
             Piece(5, 0, 0, 1, true, 0) + "?" + Piece(6, 5, 0, 0, false, 3) + "?" +
             Piece(7, 5, 0, 0, false, 3) + "?",
         false,
         {false, false, true, true, true},
         {S, U, U, U, U},
         1,
         2,
         0},
        {"a piece of another level is matched by position and ignored",
         Piece(1, 1, 0, 0, false, 2) + "?" + Piece(3, 1, 0, 0, false, 2) + "?",
         false,
         {false, false, true, true, true},
         {S, U, U, U, U},
         0,
         1,
         0},
        {"no piece belongs to its level: the levels start over",
         Piece(2, 1, 0, 0, false, 2) + "?" + Piece(1, 1, 0, 0, false, 2) + "?",
         false,
         {false, true, true, true, true},
         {U, U, U, U, U},
         0,
         0,
         1},
        {"a damaged level 1 piece still leaves level 1 playable",
         std::string("lvl1name,1,0,") + kDate + ",9,s,2,?" + Piece(2, 0, 0, 1, true, 0) + "?",
         false,
         {false, true, true, true, true},
         {U, U, U, U, U},
         0,
         1,
         1},
        {"not Base64 at all: the levels start over",
         "%%% not base64 %%%",
         true,
         {false, true, true, true, true},
         {U, U, U, U, U},
         0,
         0,
         1},
        {"a truncated Base64 value: the levels start over",
         "bHZsMW5hbWUsMCw",
         true,
         {false, true, true, true, true},
         {U, U, U, U, U},
         0,
         0,
         1},
        {"an empty value: the levels start over",
         "",
         true,
         {false, true, true, true, true},
         {U, U, U, U, U},
         0,
         0,
         1},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        levels = MakeLevels(5);
        if (c.storeRaw) {
            store.SetString(LevelProgression::prefsKey, c.stored);
        } else {
            StoreProgression(c.stored);
        }
        // Created after the value is stored and before the menu opens, so the counts cover this
        // case's load alone.
        LogCapture log;
        LevelProgression& keeper = StartMenu();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i]->isLocked, c.locked[i]) << "level " << i + 1;
            EXPECT_EQ(levels[i]->state, c.states[i]) << "level " << i + 1;
        }
        EXPECT_EQ(keeper.selectedLevelIndex, c.selected);
        EXPECT_EQ(keeper.lastLevelPlayed, c.lastPlayed);
        EXPECT_EQ(CameraPositions::instance->positionIndex, c.selected);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // The three objects are reached through static instances. Removing them lets the next case
        // start with a first keeper and check its own camera and menu.
        DestroyImmediate(keeper.gameObject());
        DestroyImmediate(CameraPositions::instance->gameObject());
        DestroyImmediate(MainMenu::instance->gameObject());
    }
}

// Goes through two starts, because the first one decides which state is saved for the new levels.
// If level 3 were saved as SAFE once it is open, the next load would count it as won and open
// level 4, as it opens level 5 after a won level 4 in the repair table.
TEST_F(LevelProgressionTest, ALevelAddedAfterTheSaveCannotOpenTheOneAfterItUnwon) {
    // Two levels saved, level 2 open but not won; the game now ships four.
    StoreProgression(Piece(1, 1, 0, 0, false, 2) + "?" + Piece(2, 0, 1, 1, false, 0) + "?");
    levels = MakeLevels(4);
    LevelProgression& keeper = StartMenu();
    EXPECT_TRUE(levels[2]->isLocked);
    levels[1]->state = LevelInfo::SAFE;  // level 2 is won: the battle opens level 3
    keeper.UnlcokNextLevel(2);
    keeper.SaveAllProgression();
    DestroyImmediate(keeper.gameObject());
    DestroyImmediate(CameraPositions::instance->gameObject());
    DestroyImmediate(MainMenu::instance->gameObject());

    levels = MakeLevels(4);  // the next start
    StartMenu();
    EXPECT_FALSE(levels[2]->isLocked);
    EXPECT_EQ(levels[2]->state, LevelInfo::UNDER_ATTACK);
    EXPECT_TRUE(levels[3]->isLocked) << "level 3 was never won";
}

TEST_F(LevelProgressionTest, ASkippedPieceKeepsTheRecordsValues) {
    // Set before the start on the shared record, so these values show whether the load touched it.
    // The stored piece has a readable win count of 1 and fails at its stars, "bad"; finding 6
    // afterwards proves that a piece is applied whole or not at all.
    levels[1]->timesWon = 6;
    levels[1]->stars = 2;
    StoreProgression(Piece(1, 1, 0, 0, false, 2) + "?lvl2name,1,0," + kDate + ",0,n,bad,?");
    LogCapture log;
    StartMenu();
    EXPECT_EQ(levels[1]->timesWon, 6);
    EXPECT_EQ(levels[1]->stars, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "skipped unreadable saved levels: 2"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(LevelProgressionTest, ResetLocksAllButTheFirstClearsProgressAndAdjustsDesignValues) {
    struct Design {
        int waves, coins, wavesAfter, coinsAfter;
    };
    // A reset brings waves into 9 to 16 and starting coins into 300 to 1000. So 5 waves become 9
    // and 20 become 16, while 12 stay as they are; the last two rows sit exactly on the limits and
    // must not move.
    const Design designs[] = {
        {5, 120, 9, 300}, {20, 5000, 16, 1000}, {12, 450, 12, 450},
        {9, 300, 9, 300}, {16, 1000, 16, 1000},
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i]->totalWaves = designs[i].waves;
        levels[i]->startingCoins = designs[i].coins;
    }
    // The reset turns a coin reward into diamonds with the same amount of 50 and leaves the
    // airstrikes reward in its currency and place.
    levels[0]->currencyRewards = {Price(GameCurrency::COINS, 50),
                                  Price(GameCurrency::AIRSTRIKES, 1)};
    StoreProgression(Piece(1, 3, 1, 0, false, 3) + "?" + Piece(2, 2, 0, 0, false, 2) + "?" +
                     Piece(3, 0, 1, 1, false, 0) + "?");
    LevelProgression& keeper = StartMenu();
    // Makes sure the selection starts away from 0; otherwise the check after the reset would pass
    // even if nothing had moved.
    ASSERT_EQ(keeper.selectedLevelIndex, 2);

    keeper.ResetarNiveis();
    // The reset removes the stored value and writes no new one, so a save has to follow before the
    // store holds the cleared records.
    EXPECT_FALSE(LevelProgression::HasAnySave());
    EXPECT_EQ(keeper.lastLevelPlayed, 0);
    EXPECT_EQ(keeper.selectedLevelIndex, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(levels[i]->isLocked, i != 0);
        EXPECT_EQ(levels[i]->state, LevelInfo::UNDER_ATTACK);
        EXPECT_EQ(levels[i]->timesWon, 0);
        EXPECT_EQ(levels[i]->timesLost, 0);
        EXPECT_EQ(levels[i]->stars, 0);
        EXPECT_EQ(levels[i]->totalWaves, designs[i].wavesAfter);
        EXPECT_EQ(levels[i]->startingCoins, designs[i].coinsAfter);
    }
    ASSERT_EQ(levels[0]->currencyRewards.size(), 2u);
    EXPECT_EQ(levels[0]->currencyRewards[0].currency, GameCurrency::DIAMONTS);
    EXPECT_EQ(levels[0]->currencyRewards[0].cost, 50);
    EXPECT_EQ(levels[0]->currencyRewards[1].currency, GameCurrency::AIRSTRIKES);
    // The next save writes the reset records.
    keeper.SaveAllProgression();
    EXPECT_EQ(StoredText(),
              Base64(Piece(1, 0, 0, 1, false, 0) + "?" + Piece(2, 0, 0, 1, true, 0) + "?" +
                     Piece(3, 0, 0, 1, true, 0) + "?" + Piece(4, 0, 0, 1, true, 0) + "?" +
                     Piece(5, 0, 0, 1, true, 0) + "?"));
}

TEST_F(LevelProgressionTest, LockQueriesAnswerByLevelNumber) {
    LevelProgression& keeper = StartMenu();
    levels[1]->isLocked = false;
    struct Case {
        int level;
        bool locked;
        bool error;
    };
    // Levels 1 to 5 exist. Numbers of zero or below answer unlocked without a message; numbers
    // past the last also answer unlocked but log one error. Callers therefore cannot read
    // "unlocked" as proof that the level exists.
    const Case cases[] = {
        {0, false, false}, {-3, false, false}, {1, false, false}, {2, false, false},
        {3, true, false},  {5, true, false},   {6, false, true},  {40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LogCapture log;
        EXPECT_EQ(keeper.IsLevelLocked(c.level), c.locked);
        EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1 : 0);
    }
}

TEST_F(LevelProgressionTest, UnlockingTheNextLevelOpensOnlyThatOneAndNothingPastTheLast) {
    LevelProgression& keeper = StartMenu();
    // The argument is the number of the level just won, so the next level is at that same index: 2
    // opens levels[2], which is level 3. Level 2 itself is still locked here, and the call neither
    // needs it open nor opens it.
    keeper.UnlcokNextLevel(2);  // won level 2: level 3 opens
    EXPECT_FALSE(levels[2]->isLocked);
    EXPECT_TRUE(levels[1]->isLocked);
    EXPECT_TRUE(levels[3]->isLocked);
    // 5 is the number of the last level and gives the first index past the end, 6 lies further
    // out, and -1 is below the range. None may change a lock or reach outside the vector.
    for (int past : {5, 6, -1}) {
        keeper.UnlcokNextLevel(past);
        std::vector<bool> locks;
        for (auto& l : levels) locks.push_back(l->isLocked);
        EXPECT_EQ(locks, (std::vector<bool>{false, true, false, true, true})) << past;
    }
}

TEST_F(LevelProgressionTest, ProgressIsSavedAfterEachLaterSceneLoadAndAtQuit) {
    LevelProgression& keeper = StartMenu();
    EXPECT_FALSE(LevelProgression::HasAnySave());
    levels[0]->state = LevelInfo::SAFE;
    levels[0]->timesWon = 1;
    engine->scenes().LoadScene("Level 1");
    ASSERT_EQ(LevelProgression::instance, &keeper);  // survives the change
    // Four Base64 characters hold three bytes, here "lvl", so this shows just that a save was
    // begun in the right format. The checks below compare the values.
    EXPECT_EQ(StoredText().substr(0, 4), Base64(Piece(1, 1, 0, 0, false, 0)).substr(0, 4));
    EXPECT_EQ(keeper.GetProgressionText().substr(0, Piece(1, 1, 0, 0, false, 0).size()),
              Piece(1, 1, 0, 0, false, 0));
    EXPECT_EQ(StoredText(), Base64(keeper.GetProgressionText()));

    // Changed after the last scene load, so the stored text can contain the 4 only if quitting
    // saves again.
    levels[0]->timesLost = 4;
    engine->Quit();
    EXPECT_EQ(StoredText(), Base64(keeper.GetProgressionText()));
    EXPECT_NE(keeper.GetProgressionText().find("lvl1name,1,4,"), std::string::npos);
}

TEST_F(LevelProgressionTest, ALaterKeeperRemovesItselfAndKeepersOutsideTheMenuDoNothing) {
    LevelProgression& keeper = StartMenu();
    // Opened by hand as a marker: the second keeper gets the same records, so a reset or a load by
    // it would lock level 4 again.
    levels[3]->isLocked = false;
    LevelProgression::wonLastLevel = true;

    // Back to the menu: its own keeper is a second copy.
    engine->scenes().LoadScene("Main menu");
    // The copy needs steps to start and be removed before the keepers are counted.
    Step(2);
    EXPECT_EQ(LevelProgression::instance, &keeper);
    EXPECT_EQ(FindObjectsOfType<LevelProgression>().size(), 1u);
    EXPECT_TRUE(LevelProgression::wonLastLevel);  // only the first keeper clears it
    EXPECT_FALSE(levels[3]->isLocked);            // the copy's start did not reset anything

    // A keeper placed in a battle scene stays inert.
    engine->scenes().Register("Level 2", [this] {
        // The stray keeper gets records of its own. It is not removed as the menu's copy was, so
        // two keepers are found; its index of -1 shows that its start did nothing.
        GameObject::Create("Stray")->AddComponent<LevelProgression>()->levels = MakeLevels(2);
    });
    engine->scenes().LoadScene("Level 2");
    Step(2);
    EXPECT_EQ(LevelProgression::instance, &keeper);
    auto keepers = FindObjectsOfType<LevelProgression>();
    ASSERT_EQ(keepers.size(), 2u);
    for (LevelProgression* k : keepers) {
        if (k != &keeper) {
            EXPECT_EQ(k->selectedLevelIndex, -1);
        }
    }
}

}  // namespace
}  // namespace ww
