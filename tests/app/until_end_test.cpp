// A whole battle played headless to its end: Level 1 with no defenders is
// lost, and the same seed plays the same battle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/program_runner.h"
#include "support/run_reports.h"

namespace {

using ww::test::JsonReport;
using ww::test::RunProgram;
using ww::test::RunResult;
using ww::test::WithoutWallTime;

std::string UntilEnd(int seed) {
    return "--headless --level 1 --until-end --report json --seed " + std::to_string(seed);
}

TEST(UntilEnd, Level1WithoutDefendersIsLostAtTheGateAndReplaysTheSame) {
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        nlohmann::json first = JsonReport(RunProgram(UntilEnd(seed)));
        EXPECT_EQ(first["outcome"], "defeat");
        EXPECT_EQ(first["enemies_killed"], 0);
        EXPECT_GT(first["enemies_at_gate"].get<int>(), 0);
        EXPECT_EQ(first["lives_left"], 0);
        EXPECT_GE(first["waves_started"].get<int>(), 1);
        EXPECT_LE(first["waves_started"].get<int>(), 10);
        EXPECT_GE(first["enemies_spawned"].get<int>(), first["enemies_at_gate"].get<int>());
        // The ten lives of Level 1, and no continue: the autopilot declines it.
        EXPECT_EQ(first["enemies_at_gate"], 10);

        nlohmann::json again = JsonReport(RunProgram(UntilEnd(seed)));
        EXPECT_EQ(WithoutWallTime(first).dump(), WithoutWallTime(again).dump());
    }
}

// The autopilot presses through the player's input: a recording of the run
// holds the presses and replays the same battle without the autopilot.
TEST(UntilEnd, ARecordedRunReplaysFromItsJournalAlone) {
    const std::string journal = (std::filesystem::temp_directory_path() /
                                 ("ww-until-end-" + std::to_string(getpid()) + ".txt"))
                                    .string();
    nlohmann::json played = JsonReport(RunProgram(UntilEnd(4) + " --record " + journal));
    const std::string frames = std::to_string(played["frames"].get<long long>());
    nlohmann::json replayed = JsonReport(
        RunProgram("--headless --report json --frames " + frames + " --replay " + journal));
    std::filesystem::remove(journal);
    EXPECT_EQ(replayed["outcome"], "defeat");
    EXPECT_EQ(WithoutWallTime(played).dump(), WithoutWallTime(replayed).dump());
}

TEST(UntilEnd, StopsAtTheFrameLimit) {
    nlohmann::json report = JsonReport(RunProgram(UntilEnd(3) + " --max-frames 300"));
    EXPECT_EQ(report["frames"], 300);
    EXPECT_EQ(report["outcome"], "unfinished");
}

TEST(UntilEnd, IsRefusedWithoutABattle) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --until-end", "--until-end needs --level N (a battle)"},
        {"--headless --level 1 --max-frames 10", "--max-frames goes with --until-end"},
        {"--headless --level 1 --until-end --max-frames 0",
         "--max-frames needs a whole number of frames (1 or more)"},
    };
    for (const Case& c : cases) {
        RunResult r = RunProgram(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

}  // namespace
