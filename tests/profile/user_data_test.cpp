/*
 * Checks how the match statistics are loaded, counted, saved and kept across scenes. The counts
 * travel as text, "lost:won:killed:", encoded under the key "userdata"; a started object reads
 * them once and writes them back on a save or when the application quits. A run of the program is
 * imitated by replacing the engine while the in-memory store stays, so whatever a second object
 * shows must have gone through the store. Counts stop at the top of the int range, which keeps the
 * saved text loadable.
 */
#include "profile/user_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "battle/victory_record.h"
#include "levels/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "profile/my_encriptation.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Holds the store shared by all simulated runs of a test and a log capture, since a damaged value
// shows itself by a warning as well as by zero counts.
class UserDataTest : public test::EngineTest {
protected:
    void SetUp() override { store = &Services::Install(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override {
        // The engine is torn down before the default services return, so a save made by an object
        // on its way out still goes to this test's store.
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    // A statistics object as a scene holds it, started.
    UserData* CreateStarted(const std::string& name = "User data") {
        UserData* data = GameObject::Create(name)->AddComponent<UserData>();
        // Adding the component does not load anything yet; the counts arrive when the object
        // starts in the first frame.
        Step();
        return data;
    }
    // The end of one run of the program and the start of the next; the store stays.
    void Restart() {
        // The old engine is destroyed before the new one is made. Assigning the new one directly
        // would construct it while the old one and its objects were still alive.
        engine.reset();
        engine = std::make_unique<Engine>();
    }

    MemoryKeyValueStore* store = nullptr;
    LogCapture log;
};

TEST_F(UserDataTest, AFreshInstallLoadsAllCountsAsZero) {
    UserData* data = GameObject::Create("User data")->AddComponent<UserData>();
    EXPECT_FALSE(data->isLoaded);
    Step();
    EXPECT_TRUE(data->isLoaded);
    EXPECT_EQ(data->matchesLost, 0);
    EXPECT_EQ(data->matchesVictories, 0);
    EXPECT_EQ(data->enemiesKilled, 0);
    EXPECT_FALSE(store->HasKey("userdata")) << "loading writes nothing";
}

TEST_F(UserDataTest, SavedFormIsTheEncodedDefeatsVictoriesKillsEachEndedByAColon) {
    UserData* data = CreateStarted();
    data->matchesLost = 2;
    data->matchesVictories = 5;
    data->enemiesKilled = 140;
    data->matchesNotFinished = 9;  // never saved
    // This is the Base64 form of "2:5:140:": "2:5" gives Mjo1, ":14" gives OjE0, and the two
    // characters left, "0:", give MDo= with one padding sign.
    EXPECT_EQ(data->GetSaveString(), "Mjo1OjE0MDo=");
    data->Save();
    EXPECT_EQ(store->GetString("userdata"), "Mjo1OjE0MDo=");
    EXPECT_EQ(MyEncriptation::Decript(store->GetString("userdata")), "2:5:140:");
    // The total is 2 defeats plus 5 victories; the 9 unfinished matches are not part of it.
    EXPECT_EQ(data->TotalMatches(), 7);
}

TEST_F(UserDataTest, SavedCountsComeBackOnTheNextRun) {
    struct Counts {
        int lost, won, killed;
    };
    // The last case carries the largest int, which has to survive being written as text and parsed
    // again.
    const Counts cases[] = {{0, 0, 0}, {2, 5, 140}, {1, 0, 3}, {12345, 67890, 2147483647}};
    for (const Counts& c : cases) {
        UserData* data = CreateStarted();
        data->matchesLost = c.lost;
        data->matchesVictories = c.won;
        data->enemiesKilled = c.killed;
        data->Save();
        Restart();
        UserData* next = CreateStarted();
        EXPECT_EQ(next->matchesLost, c.lost);
        EXPECT_EQ(next->matchesVictories, c.won);
        EXPECT_EQ(next->enemiesKilled, c.killed);
        // The store still holds this case's counts, so the next round's object starts with them
        // and must have all three overwritten before its save.
        Restart();
    }
}

TEST_F(UserDataTest, LoadReadsTheFieldsByPosition) {
    struct Case {
        std::string plain;
        int lost, won, killed;
    };
    const Case cases[] = {
        {"2:5:140:", 2, 5, 140},
        {"2:5:140", 2, 5, 140},  // without the final colon
        {"7:8:9:10:", 7, 8, 9},  // a later field is not read
        {"0:0:0:", 0, 0, 0},
    };
    for (const Case& c : cases) {
        store->SetString("userdata", MyEncriptation::Encript(c.plain));
        UserData* data = CreateStarted();
        EXPECT_EQ(data->matchesLost, c.lost) << c.plain;
        EXPECT_EQ(data->matchesVictories, c.won) << c.plain;
        EXPECT_EQ(data->enemiesKilled, c.killed) << c.plain;
        Restart();
    }
    // A missing final colon and an extra field are both accepted forms, so none of the cases may
    // be reported as damaged.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(UserDataTest, ADamagedValueReadsAsMissingAndIsReplacedByTheNextSave) {
    // The damage covers text that cannot be decoded, too few fields, letters, a negative count, a
    // space before a digit and a number too large for an int. One bad field spoils the whole
    // value: "2:-5:1:" does not keep its 2.
    const std::string damaged[] = {
        "not base64!",
        MyEncriptation::Encript("2:5:"),
        MyEncriptation::Encript("a:b:c:"),
        MyEncriptation::Encript("2:-5:1:"),
        MyEncriptation::Encript("2:5: 1:"),
        MyEncriptation::Encript("2:99999999999:1:"),
        MyEncriptation::Encript(""),
    };
    for (const std::string& value : damaged) {
        // Without clearing, the warning from an earlier value would satisfy the check for this
        // one.
        log.Clear();
        store->SetString("userdata", value);
        UserData* data = CreateStarted();
        EXPECT_TRUE(data->isLoaded) << value;
        EXPECT_EQ(data->matchesLost, 0) << value;
        EXPECT_EQ(data->matchesVictories, 0) << value;
        EXPECT_EQ(data->enemiesKilled, 0) << value;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "userdata")) << value;
        data->matchesVictories = 1;
        data->Save();
        // The result holds zeros around the one new victory, so nothing of the damaged text has
        // leaked into the next save.
        EXPECT_EQ(MyEncriptation::Decript(store->GetString("userdata")), "0:1:0:");
        Restart();
    }
}

// A won battle counts one more victory, its kills and the level's win; counts
// at the top of the int range stay there, and the saved value still loads.
TEST_F(UserDataTest, VictoriesAndKillsStopAtTheLargestCountAndStillLoad) {
    struct Case {
        int lost, won, killed, battleKills;
        int levelWins;
        int wonAfter, killedAfter, levelWinsAfter;
    };
    // In the third case 10 kills are added where just 5 still fit, so the count stops at INT_MAX,
    // while victories go normally from 4 to 5. The last case starts one below the top for
    // victories and level wins, so each takes its final step and stops there.
    const Case cases[] = {
        {2, 5, 140, 7, 0, 6, 147, 1},
        {0, INT_MAX, 10, 3, INT_MAX, INT_MAX, 13, INT_MAX},
        {0, 4, INT_MAX - 5, 10, 2, 5, INT_MAX, 3},
        {1, INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        log.Clear();
        store->SetString("userdata", MyEncriptation::Encript(std::to_string(c.lost) + ":" +
                                                             std::to_string(c.won) + ":" +
                                                             std::to_string(c.killed) + ":"));
        UserData* data = CreateStarted();
        LevelInfo level;
        level.villageLifes = 10;
        level.timesWon = c.levelWins;
        // The live statistics object is not passed in; the victory reaches it by way of the shared
        // instance, so it must exist and be started before this call.
        RecordVictory(&level, 10, c.battleKills);
        EXPECT_EQ(data->matchesVictories, c.wonAfter) << c.won;
        EXPECT_EQ(data->enemiesKilled, c.killedAfter) << c.killed;
        EXPECT_EQ(data->matchesLost, c.lost);
        EXPECT_EQ(level.timesWon, c.levelWinsAfter) << c.levelWins;
        // With 1 defeat and INT_MAX victories a plain sum would overflow; the total has to stop at
        // the top as well and so can never fall below the victories.
        EXPECT_GE(data->TotalMatches(), data->matchesVictories);

        Restart();
        UserData* next = CreateStarted();
        EXPECT_EQ(next->matchesVictories, c.wonAfter);
        EXPECT_EQ(next->enemiesKilled, c.killedAfter);
        EXPECT_EQ(next->matchesLost, c.lost);
        // A count that had wrapped to a negative number would be saved with a minus sign and
        // rejected here as damaged, losing all three counts.
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "userdata")) << "the saved counts load";
        Restart();
    }
}

TEST_F(UserDataTest, ADefeatCountsOneMoreLossAndItsKillsUpToTheLargestCount) {
    UserData* data = CreateStarted();
    data->matchesLost = INT_MAX - 1;
    data->enemiesKilled = 100;
    // The first defeat takes the losses to the top and the kills from 100 to 125. The second finds
    // the losses already full and would push the kills far past the limit, so both must hold at
    // INT_MAX.
    data->CountDefeat(25);
    EXPECT_EQ(data->matchesLost, INT_MAX);
    EXPECT_EQ(data->enemiesKilled, 125);
    data->CountDefeat(INT_MAX);
    EXPECT_EQ(data->matchesLost, INT_MAX);
    EXPECT_EQ(data->enemiesKilled, INT_MAX);
    data->matchesVictories = 3;
    EXPECT_EQ(data->TotalMatches(), INT_MAX);
}

TEST_F(UserDataTest, TheStatisticsAreSavedWhenTheApplicationQuits) {
    UserData* data = CreateStarted();
    data->matchesLost += 1;
    data->enemiesKilled += 12;
    EXPECT_FALSE(store->HasKey("userdata")) << "a defeat is not saved at once";
    engine->Quit();
    EXPECT_EQ(MyEncriptation::Decript(store->GetString("userdata")), "1:0:12:");
}

TEST_F(UserDataTest, ADefeatIsLostWhenTheProgramIsKilledBeforeAnySave) {
    store->SetString("userdata", MyEncriptation::Encript("2:5:140:"));
    UserData* data = CreateStarted();
    data->matchesLost += 1;
    data->enemiesKilled += 30;
    // The engine goes away without a quit, so the counts added in memory are dropped and the next
    // run sees the last saved 2 and 140.
    Restart();  // no quit notification
    UserData* next = CreateStarted();
    EXPECT_EQ(next->matchesLost, 2);
    EXPECT_EQ(next->enemiesKilled, 140);
}

TEST_F(UserDataTest, OneStatisticsObjectLivesThroughEveryScene) {
    Ref<UserData> first, second;
    engine->scenes().Register(
        "Main menu", [&] { first = GameObject::Create("Stats")->AddComponent<UserData>(); });
    engine->scenes().Register(
        "Level 1", [&] { second = GameObject::Create("Stats copy")->AddComponent<UserData>(); });
    engine->scenes().LoadScene("Main menu");
    Step();
    first->matchesVictories = 3;
    // The stored 9s differ from the live 3, so a reload of the statistics during the scene change
    // would be visible.
    store->SetString("userdata", MyEncriptation::Encript("9:9:9:"));

    engine->scenes().LoadScene("Level 1");
    // The extra frame lets the second object notice the live one and be removed, since destruction
    // does not take effect at once.
    Step(2);
    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(UserData::instance, first.get());
    EXPECT_EQ(first->matchesVictories, 3) << "the live object is not loaded again";
}

TEST_F(UserDataTest, TheInstanceIsClearedWhenTheLiveObjectGoes) {
    UserData* data = CreateStarted();
    EXPECT_EQ(UserData::instance, data);
    Destroy(data->gameObject());
    // Destroy takes effect with the frame, and the shared pointer must be empty after it rather
    // than point to a dead object.
    Step();
    EXPECT_EQ(UserData::instance, nullptr);
}

TEST_F(UserDataTest, ReportingVictoriesWithoutGameServicesLogsAnErrorAndGoesOn) {
    UserData* data = CreateStarted();
    data->matchesVictories = 4;
    // No controller for the game services exists in this scene, so the report must end in a logged
    // error and leave the count untouched.
    data->UpdateLeaderboardVictories();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameServicesController"));
    EXPECT_EQ(data->matchesVictories, 4);
}

}  // namespace
}  // namespace ww
