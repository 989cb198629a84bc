// A headless run with no end: it keeps to real time and stops cleanly, with
// its report and saved data, when it is sent SIGINT or SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "support/program_runner.h"

namespace {

using ww::test::RunningProgram;
using ww::test::RunResult;

struct StopSignal {
    int number;
    const char* name;
};

class EndlessHeadlessRun : public ::testing::TestWithParam<StopSignal> {};

TEST_P(EndlessHeadlessRun, StopsOnTheSignalWithItsReportAndSavedData) {
    RunningProgram program("--headless --seed 4 --report json");
    ASSERT_TRUE(program.started());
    // Written in the first frame (there is no configuration server here).
    ASSERT_TRUE(program.WaitForLog("Remote config could not be loaded"));
    // Let it play a few frames: the wait is not measured, the report is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(GetParam().number);
    RunResult r = program.Wait();

    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("playing headless in real time"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("stopping: ") + GetParam().name + " received"),
              std::string::npos)
        << r.output;
    auto report = nlohmann::json::parse(r.standardOutput, nullptr, false);
    ASSERT_TRUE(report.is_object()) << "stdout is not one JSON object: " << r.standardOutput;
    EXPECT_EQ(report["seed"], 4);
    EXPECT_EQ(report["outcome"], "unfinished");

    // Paced: fixed 1/60 s steps, none before it is due (the first at once).
    const auto frames = report["frames"].get<std::int64_t>();
    const double wall = report["wall_seconds"].get<double>();
    EXPECT_GE(frames, 1);
    EXPECT_LE(double(frames), wall * 60 + 2) << "frames ran ahead of the clock";
    EXPECT_NEAR(report["game_seconds"].get<double>(), double(frames) / 60, 1e-3);

    // The quit path ran: the statistics saved at quit are on disk.
    ww::LogCapture quiet;
    ww::SqliteKeyValueStore store(program.dataDir() / "prefs.sqlite3");
    ASSERT_TRUE(store.isPersistent());
    EXPECT_TRUE(store.HasKey("userdata"));
    EXPECT_TRUE(store.HasKey("levelProgression"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndlessHeadlessRun,
                         ::testing::Values(StopSignal{SIGTERM, "SIGTERM"},
                                           StopSignal{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
