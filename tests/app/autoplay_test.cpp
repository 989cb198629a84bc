// The bot of --autoplay plays Level 1 through the player's own buttons and
// taps, and wins; --balance plays it in child processes and sums it up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/balance.h"
#include "support/program_runner.h"
#include "support/run_reports.h"

namespace {

using ww::test::JsonReport;
using ww::test::RunProgram;
using ww::test::RunResult;
using ww::test::WithoutWallTime;

// The bot acts only through input: its recorded journal, replayed without the
// bot, plays the very same battle. A bot that reached into the battle would
// leave the replay behind.
TEST(Autoplay, TheBotWinsLevel1AndItsJournalAloneReplaysTheBattle) {
    // The process id in the name keeps test processes that run side by side from writing to one
    // another's journal.
    const std::string journal = (std::filesystem::temp_directory_path() /
                                 ("ww-autoplay-" + std::to_string(getpid()) + ".txt"))
                                    .string();
    nlohmann::json played =
        JsonReport(RunProgram("--headless --level 1 --autoplay --until-end --report json --seed 1 "
                              "--record " +
                              journal));
    EXPECT_EQ(played["outcome"], "victory");
    EXPECT_GT(played["stars"].get<int>(), 0);
    EXPECT_GT(played["diamonds_credited"].get<int>(), 0);
    EXPECT_GT(played["enemies_killed"].get<int>(), 0);
    EXPECT_GT(played["coins_spent"].get<int>(), 0);
    EXPECT_GT(played["coins_earned"].get<int>(), 0);
    // The purchases are summed over the troop kinds, so the test holds whichever kinds the bot
    // prefers, as long as it buys at least one.
    int bought = 0;
    for (const auto& [kind, counts] : played["troops"].items()) {
        EXPECT_FALSE(kind.empty());
        bought += counts["bought"].get<int>();
    }
    EXPECT_GT(bought, 0);

    // The replay gets neither --autoplay nor --until-end, so it must be told how long to run. The
    // first run's own frame count makes both cover the same stretch; another count would make the
    // reports differ even with identical input.
    const std::string frames = std::to_string(played["frames"].get<long long>());
    nlohmann::json replayed = JsonReport(
        RunProgram("--headless --report json --frames " + frames + " --replay " + journal));
    std::filesystem::remove(journal);
    // The whole reports are compared as text, so a difference in any field fails the test. Only
    // the wall time is taken out, since it varies between runs of the same battle.
    EXPECT_EQ(WithoutWallTime(played).dump(), WithoutWallTime(replayed).dump());
}

TEST(Balance, PlaysEachSeedInItsOwnProcessAndPrintsTheLevelsTable) {
    RunResult r = RunProgram("--balance --levels 1 --seeds 2");
    ASSERT_EQ(r.status, 0) << r.output;
    // The line break belongs to the expected text: a heading that goes on after the count, as with
    // ", 1 unfinished", does not match.
    EXPECT_NE(r.standardOutput.find("Level 1: 2 battles\n"), std::string::npos) << r.standardOutput;
    for (const char* row :
         {"win rate", "mean stars", "mean lives left", "mean waves held", "mean battle time"})
        EXPECT_NE(r.standardOutput.find(row), std::string::npos) << row;
}

TEST(Balance, SumsUpWinsLossesAndFailedRuns) {
    using ww::app::BalanceRun;
    // Each run is filed under level 1, which the last check of this test relies on.
    auto run = [](const char* json, unsigned seed) {
        return ww::app::ParseBalanceReport(json, 1, seed);
    };
    std::vector<BalanceRun> runs = {
        run(R"({"outcome":"victory","stars":3,"lives_left":10,"waves_started":10,"game_seconds":600})",
            1),
        run(R"({"outcome":"victory","stars":1,"lives_left":4,"waves_started":10,"game_seconds":700})",
            2),
        run(R"({"outcome":"defeat","stars":0,"lives_left":0,"waves_started":6,"game_seconds":400})",
            3),
        run(R"({"outcome":"defeat","stars":0,"lives_left":0,"waves_started":1,"game_seconds":100})",
            4),
        run(R"({"outcome":"unfinished","stars":0,"lives_left":6,"waves_started":9,"game_seconds":3600})",
            7),
        run("not a report", 5),
        run(R"({"outcome":"victory"})", 6),
    };
    // These are positions in the list, not seeds: the unfinished run with seed 7 sits at index 4,
    // ahead of the two unusable reports.
    EXPECT_FALSE(runs[5].ok);
    EXPECT_FALSE(runs[6].ok) << "a report without its figures is not a victory";
    ww::app::BalanceSummary s = ww::app::Summarise(1, runs);
    EXPECT_EQ(s.battles, 7);
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.losses, 2);
    EXPECT_EQ(s.unfinished, 1);
    // The divisor is the five runs that reported: 2 wins / (7 - 2) = 0.4. Leaving out the
    // unfinished battle would give 0.5, and counting the failed runs 2/7.
    EXPECT_DOUBLE_EQ(s.winRate, 0.4) << "an unfinished battle is no win";
    // The same five runs count here: (3 + 1 + 0 + 0 + 0) / 5 stars, and below (10 + 4 + 0 + 0 + 6)
    // / 5 lives.
    EXPECT_DOUBLE_EQ(s.meanStars, 0.8);
    EXPECT_DOUBLE_EQ(s.meanLivesLeft, 4.0);
    // The village fell in wave 6 (five held) and in wave 1 (none held).
    EXPECT_DOUBLE_EQ(s.meanWavesHeldOnLoss, 2.5);
    // The unfinished battle's 3600 s count too: (600 + 700 + 400 + 100 + 3600) / 5 = 1080.
    EXPECT_DOUBLE_EQ(s.meanBattleSeconds, 1080.0);
    EXPECT_NE(
        ww::app::FormatSummary(s).find("Level 1: 7 battles, 1 unfinished, 2 failed to report"),
        std::string::npos)
        << ww::app::FormatSummary(s);
    EXPECT_EQ(ww::app::Summarise(2, runs).battles, 0) << "runs of other levels are left out";
}

}  // namespace
