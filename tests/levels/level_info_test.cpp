/*
 * Checks the record of one level: the stars and diamonds worked out from its numbers, its lookup
 * of rewards, and the text in which its progress is saved. Each test builds its own records, so
 * the tests share no state. GetSaveText and ReadSaveText are a pair, and the later tests hold them
 * to one format: what the first writes, the second must read back. A piece that can't be read must
 * leave the record just as it was.
 */
#include "levels/level_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

namespace ww {
namespace {

// A record with its number and lives set and the rest at defaults. The number matters beyond the
// rewards, since a saved piece is matched to its level by the name made from it.
LevelInfo Level(int number, int villageLifes = 10) {
    LevelInfo level;
    level.levelNumber = number;
    level.villageLifes = villageLifes;
    return level;
}

// The results follow lives left × 3 / village lives, with the fraction dropped. 9 of 10 gives 27 /
// 10, so 2 stars, and only a full count gives 3. There is no cap: 14 of 10 gives 42 / 10, so 4.
// Negative counts are cut towards zero, which is why -1 gives 0 and -5 gives -1.
TEST(LevelInfoTest, StarsAreWholeThirdsOfTheLevelsLives) {
    struct Case {
        int villageLifes, lifesLeft, stars;
    };
    const Case cases[] = {
        {10, 10, 3}, {10, 9, 2}, {10, 7, 2},  {10, 6, 1},  {10, 4, 1},  {10, 3, 0},   {10, 0, 0},
        {3, 1, 1},   {3, 2, 2},  {3, 3, 3},   {9, 3, 1},   {9, 6, 2},   {9, 2, 0},    {6, 2, 1},
        {6, 4, 2},   {1, 1, 3},  {10, 14, 4}, {10, 20, 6}, {10, -1, 0}, {10, -5, -1}, {12, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lifesLeft) + " of " + std::to_string(c.villageLifes));
        EXPECT_EQ(Level(1, c.villageLifes).GetStars(c.lifesLeft), c.stars);
    }
}

// Zero or negative village lives give 0 stars instead of a division by them. With one life, three
// times INT_MAX doesn't fit an int, so the result is held at INT_MAX.
TEST(LevelInfoTest, StarsOfALevelWithoutLivesAreZeroAndHugeCountsDoNotOverflow) {
    EXPECT_EQ(Level(1, 0).GetStars(5), 0);
    EXPECT_EQ(Level(1, -3).GetStars(5), 0);
    EXPECT_EQ(Level(1, 1).GetStars(INT_MAX), INT_MAX);
}

// The steps come after levels 5, 15, 25 and so on, which fits 30 + 5 × ((level + 4) / 10) in whole
// numbers. Level 15 gives 19 / 10 = 1, so 35; level 16 gives 20 / 10 = 2, so 40. The cases sit on
// both sides of the steps.
TEST(LevelInfoTest, FirstVictoryDiamondsGrowByFiveEveryTenLevels) {
    struct Case {
        int level, diamonds;
    };
    const Case cases[] = {
        {1, 30},  {2, 30},  {5, 30},  {6, 35},  {10, 35}, {15, 35},  {16, 40},
        {25, 40}, {26, 45}, {35, 45}, {36, 50}, {0, 30},  {100, 80}, {101, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(Level(c.level).GetDiamontsRewards(), c.diamonds);
    }
}

TEST(LevelInfoTest, NamesAndScenesComeFromTheLevelNumber) {
    LevelInfo level = Level(3);
    EXPECT_EQ(level.nameRef(), "lvl3name");
    EXPECT_EQ(level.sceneName(), "Level 3");
    EXPECT_FALSE(level.alreadyPlayerd());
    // One star is enough for the level to count as played; the wins and losses are still zero
    // here.
    level.stars = 1;
    EXPECT_TRUE(level.alreadyPlayerd());
}

TEST(LevelInfoTest, ANewRecordHasTheDocumentedDefaults) {
    LevelInfo level;
    EXPECT_EQ(level.levelNumber, 1);
    EXPECT_EQ(level.state, LevelInfo::SAFE);
    EXPECT_TRUE(level.isLocked);
    EXPECT_EQ(level.startingCoins, 120);
    EXPECT_EQ(level.totalWaves, 10);
    EXPECT_EQ(level.villageLifes, 10);
    // The smallest date stands in a record that has no play time yet, and it is also what such a
    // record saves.
    EXPECT_EQ(level.lastTimePlayed, MinimumLevelDateTime());
    EXPECT_TRUE(level.currencyRewards.empty());
}

// The data is filled with values unlike the defaults, so a field that isn't taken over shows up.
// The progress fields have no source in the data and must keep their starting values.
TEST(LevelInfoTest, ARecordBuiltFromLevelDataTakesEveryDesignValueAndNoProgress) {
    auto colors = std::make_shared<LevelColorsTemplate>();
    colors->groundColor = {10, 20, 30, 255};
    LevelInfoData data;
    data.image = "island7";
    data.levelNumber = 7;
    data.currencyRewards = {Price(GameCurrency::DIAMONTS, 40), Price(GameCurrency::AIRSTRIKES, 2)};
    data.unlockNewFeature = true;
    data.hideTowerMesh = true;
    data.startingCoins = 450;
    data.totalWaves = 12;
    data.villageLifes = 15;
    data.colors = colors;

    LevelInfo level(data);
    EXPECT_EQ(level.image, "island7");
    EXPECT_EQ(level.levelNumber, 7);
    ASSERT_EQ(level.currencyRewards.size(), 2u);
    EXPECT_TRUE(level.unlockNewFeature);
    EXPECT_TRUE(level.hideTowerMesh);
    EXPECT_EQ(level.startingCoins, 450);
    EXPECT_EQ(level.totalWaves, 12);
    EXPECT_EQ(level.villageLifes, 15);
    // Compares pointers: the record shares the palette object with the data and holds no copy, so
    // a change to it would be seen through both.
    EXPECT_EQ(level.colors, colors);
    EXPECT_TRUE(level.isLocked);
    EXPECT_EQ(level.state, LevelInfo::SAFE);
    EXPECT_EQ(level.stars, 0);
    EXPECT_EQ(level.timesWon, 0);
    EXPECT_EQ(level.timesLost, 0);
}

TEST(LevelInfoTest, RewardsAreFoundByKindFirstEntryFirst) {
    LevelInfo level;
    // Two diamond entries with different amounts show that the search stops at the first: 25 is
    // returned and 99 is never reached. A kind that isn't in the list gives an empty result.
    level.currencyRewards = {Price(GameCurrency::COINS, 5), Price(GameCurrency::DIAMONTS, 25),
                             Price(GameCurrency::DIAMONTS, 99)};
    EXPECT_TRUE(level.HasDiamondsRewards());
    EXPECT_FALSE(level.HasAirstikeRewards());
    EXPECT_TRUE(level.HasCurrencyReward(GameCurrency::COINS));
    ASSERT_TRUE(level.GetDiamondsRewards());
    EXPECT_EQ(level.GetDiamondsRewards()->cost, 25);
    EXPECT_FALSE(level.GetAirstikeRewards());
}

// The order is name, wins, losses, date, state, lock and stars. The state is written as a number,
// 1 for under attack, and the lock as a letter, "s" for locked and "n" for unlocked. The last
// field has its comma too.
TEST(LevelInfoTest, TheSaveTextHasSevenFieldsEachEndedByAComma) {
    struct Case {
        int number, won, lost;
        LevelInfo::STATE state;
        bool locked;
        int stars;
        const char* text;
    };
    const Case cases[] = {
        {3, 1, 0, LevelInfo::SAFE, false, 2, "lvl3name,1,0,01/01/0001 00:00:00,0,n,2,"},
        {1, 0, 0, LevelInfo::UNDER_ATTACK, false, 0, "lvl1name,0,0,01/01/0001 00:00:00,1,n,0,"},
        {12, 0, 0, LevelInfo::UNDER_ATTACK, true, 0, "lvl12name,0,0,01/01/0001 00:00:00,1,s,0,"},
        {5, 17, 42, LevelInfo::SAFE, false, 3, "lvl5name,17,42,01/01/0001 00:00:00,0,n,3,"},
    };
    for (const Case& c : cases) {
        LevelInfo level = Level(c.number);
        level.timesWon = c.won;
        level.timesLost = c.lost;
        level.state = c.state;
        level.isLocked = c.locked;
        level.stars = c.stars;
        EXPECT_EQ(level.GetSaveText(), c.text);
    }
}

TEST(LevelInfoTest, DatesWriteAndReadTheGeneralFormat) {
    using namespace std::chrono;
    EXPECT_EQ(FormatLevelDateTime(MinimumLevelDateTime()), "01/01/0001 00:00:00");
    // A day above or equal to 13 would read only one way; here 9 March has to be written month
    // first, as 03/09, and each part below ten gets its leading zero.
    LevelDateTime when = sys_days{year{2024} / March / 9} + hours{14} + minutes{5} + seconds{7};
    EXPECT_EQ(FormatLevelDateTime(when), "03/09/2024 14:05:07");
    EXPECT_EQ(ParseLevelDateTime("03/09/2024 14:05:07"), when);
    EXPECT_EQ(ParseLevelDateTime("01/01/0001 00:00:00"), MinimumLevelDateTime());
    // The reader wants the full width and the exact separators, and also a date that exists: month
    // 13, 30 February and hour 24 are refused although their shape is right.
    for (const char* bad : {"", "yesterday", "13/01/2024 00:00:00", "02/30/2024 00:00:00",
                            "01/01/2024 24:00:00", "1/1/2024 0:00:00", "01-01-2024 00:00:00"}) {
        EXPECT_FALSE(ParseLevelDateTime(bad)) << bad;
    }
}

// The date is the one field that can't make a piece unreadable: even "x" is accepted and the other
// fields are still taken.
TEST(LevelInfoTest, AGoodPieceSetsTheProgressAndADateInAnyFormatIsAccepted) {
    struct Case {
        const char* piece;
        int won, lost;
        LevelInfo::STATE state;
        bool locked;
        int stars;
    };
    const Case cases[] = {
        {"lvl3name,1,0,01/01/0001 00:00:00,0,n,2,", 1, 0, LevelInfo::SAFE, false, 2},
        {"lvl3name,0,4,01/01/0001 00:00:00,1,s,0,", 0, 4, LevelInfo::UNDER_ATTACK, true, 0},
        {"lvl3name,2,1,1/1/0001 12:00:00 AM,0,n,3,", 2, 1, LevelInfo::SAFE, false, 3},
        {"lvl3name,2,1,01.01.0001 00:00:00,0,n,1", 2, 1, LevelInfo::SAFE, false, 1},
        // Without field 6 the stars stay as they were (7 here).
        {"lvl3name,5,6,x,0,n", 5, 6, LevelInfo::SAFE, false, 7},
        {"lvl3name,5,6,x,0,n,", 5, 6, LevelInfo::SAFE, false, 7},
        // Anything but "s" in field 5 reads as unlocked.
        {"lvl3name,1,1,x,0,N,1,", 1, 1, LevelInfo::SAFE, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        LevelInfo level = Level(3);
        // No piece below holds 7 stars, so finding 7 afterwards means the field was left alone. A
        // piece that ends in a comma after the lock counts as having no stars field.
        level.stars = 7;
        ASSERT_EQ(level.ReadSaveText(c.piece), LevelInfo::SaveRead::Read);
        EXPECT_EQ(level.timesWon, c.won);
        EXPECT_EQ(level.timesLost, c.lost);
        EXPECT_EQ(level.state, c.state);
        EXPECT_EQ(level.isLocked, c.locked);
        EXPECT_EQ(level.stars, c.stars);
    }
}

// The name is compared first, so an empty or garbled piece counts as another level's. Only after
// the name matches can a piece be unreadable, and "lvl3name" alone is that because the needed
// fields are absent.
TEST(LevelInfoTest, APieceOfAnotherLevelOrWithAnUnreadableFieldChangesNothing) {
    struct Case {
        const char* piece;
        LevelInfo::SaveRead result;
    };
    // Each unreadable piece has a single kind of fault: too few fields, a word or nothing in place
    // of a number, a state other than 0 or 1, a number too large for an int, a space before the
    // digits, or a negative count. The date "d" is not the cause, as dates are not checked this
    // way.
    const Case cases[] = {
        {"lvl4name,1,0,d,0,n,2,", LevelInfo::SaveRead::OtherLevel},
        {"", LevelInfo::SaveRead::OtherLevel},
        {"garbage", LevelInfo::SaveRead::OtherLevel},
        {"lvl3name", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,0,d,0", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,one,0,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,0,d,2,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,0,d,-1,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,0,d,0,n,two,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,99999999999,0,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name, 1,0,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        // Counts the game never writes.
        {"lvl3name,-1,0,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,-2147483648,d,0,n,2,", LevelInfo::SaveRead::Unreadable},
        {"lvl3name,1,0,d,0,n,-3,", LevelInfo::SaveRead::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        LevelInfo level = Level(3);
        // These values differ from those in the pieces, so even one field written before the fault
        // is found would show. A bad stars field comes last, after five good ones, so the reader
        // has to check all fields before it stores any.
        level.timesWon = 8;
        level.timesLost = 9;
        level.state = LevelInfo::UNDER_ATTACK;
        level.isLocked = true;
        level.stars = 1;
        EXPECT_EQ(level.ReadSaveText(c.piece), c.result);
        EXPECT_EQ(level.timesWon, 8);
        EXPECT_EQ(level.timesLost, 9);
        EXPECT_EQ(level.state, LevelInfo::UNDER_ATTACK);
        EXPECT_TRUE(level.isLocked);
        EXPECT_EQ(level.stars, 1);
    }
}

// Adding one to INT_MAX would overflow, so the counters stay there. A negative count would also be
// refused on loading, and with it the level's whole progress.
TEST(LevelInfoTest, WinsAndLossesStopAtTheLargestCountAndStillReadBack) {
    struct Case {
        int before, after;
    } cases[] = {{0, 1}, {41, 42}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        LevelInfo level = Level(2);
        level.timesWon = level.timesLost = c.before;
        level.CountWin();
        level.CountLoss();
        EXPECT_EQ(level.timesWon, c.after) << c.before;
        EXPECT_EQ(level.timesLost, c.after) << c.before;
        LevelInfo loaded = Level(2);
        // The largest count has to pass through the text as well, since the reader refuses numbers
        // that don't fit an int.
        EXPECT_EQ(loaded.ReadSaveText(level.GetSaveText()), LevelInfo::SaveRead::Read);
        EXPECT_EQ(loaded.timesWon, c.after);
    }
}

TEST(LevelInfoTest, ASavedTextReadsBackIntoAnEqualRecord) {
    LevelInfo saved = Level(9);
    saved.timesWon = 4;
    saved.timesLost = 2;
    saved.state = LevelInfo::SAFE;
    saved.isLocked = false;
    saved.stars = 3;
    // 26 hours move both the day and the clock, to 01/02/0001 02:00:00, so a date that is dropped
    // or only half read can't equal the default by chance.
    saved.lastTimePlayed += std::chrono::hours{26};
    LevelInfo loaded = Level(9);
    ASSERT_EQ(loaded.ReadSaveText(saved.GetSaveText()), LevelInfo::SaveRead::Read);
    // Comparing the two texts covers all the saved fields at once; the date is then also compared
    // as a value.
    EXPECT_EQ(loaded.GetSaveText(), saved.GetSaveText());
    EXPECT_EQ(loaded.lastTimePlayed, saved.lastTimePlayed);
}

}  // namespace
}  // namespace ww
