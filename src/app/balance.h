#pragma once
// `wallwatch --balance --levels 1-N --seeds K`: plays every level K times with
// the bot (seeds 1..K), each battle in a child process of this program with a
// save folder of its own (so every battle starts from a fresh profile and the
// player's save is never touched), as many at once as the machine has cores,
// and prints one table per level:
//
//   Level 1: 20 battles (and ", N unfinished" for battles stopped at the
//   frame limit, ", N failed to report" for children that gave no report)
//     win rate            85.0 %
//     mean stars          2.35
//     mean lives left     7.90
//     mean waves held     6.33   (on a loss)
//     mean battle time    412.5 s (game time)
//
// A battle's figures are those of its --report json; a child that fails or
// prints no report counts as a failed run and is listed, never as a loss.
#include <string>
#include <vector>

namespace ww::app {

// One battle's report, as the balance reads it.
struct BalanceRun {
    int level = 0;
    unsigned seed = 0;
    bool ok = false;  // the child ended normally with a report
    std::string outcome;
    int stars = 0, livesLeft = 0, wavesStarted = 0;
    double gameSeconds = 0;
    std::string error;  // why !ok
};

struct BalanceSummary {
    int level = 0;
    int battles = 0, failed = 0, wins = 0, losses = 0;
    int unfinished = 0;  // stopped at the frame limit before either end
    double winRate = 0, meanStars = 0, meanLivesLeft = 0, meanWavesHeldOnLoss = 0;
    double meanBattleSeconds = 0;
};

// Reads one report line (the JSON object of --report json).
BalanceRun ParseBalanceReport(const std::string& json, int level, unsigned seed);
// Means over the runs of one level; waves held on a loss are the waves
// started minus the one the village fell in.
BalanceSummary Summarise(int level, const std::vector<BalanceRun>& runs);
std::string FormatSummary(const BalanceSummary& summary);

// Runs the battles with `program` (this executable) and prints the tables;
// the exit status is 0 when every battle gave a report.
int RunBalance(const std::string& program, const std::vector<int>& levels, int seeds);

}  // namespace ww::app
