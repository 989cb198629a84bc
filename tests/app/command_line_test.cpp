// Runs the real program, as a player or a script would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "support/program_runner.h"

namespace {

using ww::test::RunProgram;
using ww::test::RunResult;

int Occurrences(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

TEST(CommandLine, HeadlessRunsTheGivenFramesAndExitsCleanly) {
    RunResult r = RunProgram("--headless --frames 120 --seed 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames 120"), std::string::npos) << r.output;
}

TEST(CommandLine, ALevelFlagPlaysThatBattle) {
    RunResult r = RunProgram("--headless --level 1 --frames 600 --seed 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scene \"Level 1\""), std::string::npos) << r.output;
}

// A level without data is a bad value like any other: a script sees status 2
// and no run (no report), and the message names the levels there are.
TEST(CommandLine, ALevelWithoutDataIsRefusedWithTheLevelsThatExist) {
    for (const char* level : {"99", "999", "0"}) {
        SCOPED_TRACE(level);
        RunResult missing = RunProgram(std::string("--headless --frames 10 --level ") + level);
        EXPECT_EQ(missing.status, 2) << missing.output;
        EXPECT_EQ(missing.standardOutput, "") << "no run, no report";
        EXPECT_NE(missing.output.find(std::string("wallwatch: --level ") + level + ": "),
                  std::string::npos)
            << missing.output;
        EXPECT_NE(missing.output.find("; the levels are: 1"), std::string::npos) << missing.output;
    }
    EXPECT_NE(RunProgram("--headless --frames 10 --level 999").output.find("there is no level 999"),
              std::string::npos);
    EXPECT_NE(RunProgram("--headless --frames 10 --level 0")
                  .output.find("the tutorial (level 0) has no data"),
              std::string::npos);
}

struct BadFlag {
    const char* args;
    const char* message;
};

class CommandLineErrors : public ::testing::TestWithParam<BadFlag> {};

TEST_P(CommandLineErrors, AreReportedWithStatusTwo) {
    RunResult r = RunProgram(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandLineErrors,
                         ::testing::Values(BadFlag{"--bogus", "unknown option '--bogus'"},
                                           BadFlag{"--headless --frames", "--frames needs"},
                                           BadFlag{"--frames ten", "--frames needs"},
                                           BadFlag{"--seed -4", "--seed needs"},
                                           BadFlag{"--log-level", "--log-level needs a level"},
                                           BadFlag{"--log-level loud",
                                                   "--log-level needs a level: debug, info, "
                                                   "warning or error"},
                                           BadFlag{"--headless --autoplay",
                                                   "--autoplay needs --level N (a battle)"},
                                           BadFlag{"--levels 1-3", "--levels goes with --balance"},
                                           BadFlag{"--seeds 4", "--seeds goes with --balance"},
                                           BadFlag{"--balance --levels 3-1", "--levels needs"},
                                           BadFlag{"--balance --levels 0", "--levels needs"},
                                           BadFlag{"--balance --levels 1-x", "--levels needs"},
                                           BadFlag{"--balance --seeds 0", "--seeds needs"}));

// The traces developers left in ("AAA chamou check path", written when a
// battle's road is checked) are debug lines: hidden unless asked for.
TEST(CommandLine, LogLevelChoosesWhichLinesArePrinted) {
    struct Case {
        const char* flags;
        bool debug, info;
    };
    const Case cases[] = {
        {"", false, true},
        {"--log-level debug", true, true},
        {"--log-level info", false, true},
        {"--log-level warning", false, false},
        {"--log-level error", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RunResult r =
            RunProgram(std::string("--headless --level 1 --frames 30 --seed 3 ") + c.flags);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("AAA chamou check path") != std::string::npos, c.debug) << r.output;
        EXPECT_EQ(r.output.find("[debug ") != std::string::npos, c.debug) << r.output;
        EXPECT_EQ(r.output.find("analytics: Started level Level 1") != std::string::npos, c.info)
            << r.output;
        EXPECT_EQ(r.output.find("[info ") != std::string::npos, c.info) << r.output;
    }
}

// Each printed line says when it was written, in game seconds and frames,
// so the report's frame count can be matched to the log.
TEST(CommandLine, LogLinesCarryTheGameTimeAndFrame) {
    RunResult r = RunProgram("--headless --level 1 --frames 30 --seed 3 --log-level debug");
    ASSERT_EQ(r.status, 0) << r.output;
    bool started = false, checked = false;
    for (const ww::test::PrintedLogLine& line : ww::test::PrintedLogLines(r.output)) {
        // Headless frames are 1/60 s of game time at normal speed.
        EXPECT_NEAR(std::stod(line.gameTime), double(line.frame) / 60, 0.006) << line.text;
        if (line.text == "analytics: Started level Level 1") started = line.level == "info";
        // Two frames after the battle's first frame, its road is checked.
        if (line.text.starts_with("AAA chamou check path"))
            checked = line.level == "debug" && line.frame > 0;
    }
    EXPECT_TRUE(started) << r.output;
    EXPECT_TRUE(checked) << r.output;
}

// Offline (no configuration server) is the normal desktop state: one info
// line for the whole run, the 30 s retries only at debug level, no error.
TEST(CommandLine, AnOfflineRemoteConfigurationIsNoError) {
    const std::string retry = "Remote config could not be loaded";
    RunResult r = RunProgram("--headless --frames 4000 --seed 3");  // over a minute of game time
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Occurrences(r.output, retry), 1) << r.output;
    EXPECT_EQ(r.output.find("[error"), std::string::npos) << r.output;
    RunResult debug = RunProgram("--headless --frames 4000 --seed 3 --log-level debug");
    EXPECT_EQ(Occurrences(debug.output, "] " + retry), 3) << debug.output;
    std::vector<std::string> levels;
    for (const ww::test::PrintedLogLine& line : ww::test::PrintedLogLines(debug.output))
        if (line.text.starts_with(retry)) levels.push_back(line.level);
    EXPECT_EQ(levels, (std::vector<std::string>{"info", "debug", "debug"})) << debug.output;
}

// A save folder that does not exist is made, parents and all, and the run
// says so once; a folder that exists is used without a word.
TEST(CommandLine, AMissingSaveFolderIsCreatedAndSaidSo) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("ww-new-save-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "a" / "b" / "saves";
    const std::string message = "created the save folder " + folder.string();

    RunResult first = ww::test::RunProgramWithDataDir(folder, "--headless --frames 5");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(Occurrences(first.output, message), 1) << first.output;
    EXPECT_TRUE(fs::is_directory(folder));
    {
        ww::LogCapture quiet;
        ww::SqliteKeyValueStore store(folder / "prefs.sqlite3");
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.HasKey("userdata")) << "the run saved into the new folder";
    }

    RunResult second = ww::test::RunProgramWithDataDir(folder, "--headless --frames 5");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("created the save folder"), std::string::npos) << second.output;
    fs::remove_all(root);
}

// A save that is not a database: the game starts, says so, keeps the file
// aside untouched, and the next run saves normally without a word.
TEST(CommandLine, ADamagedSaveIsKeptAsideAndTheNextRunSavesNormally) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("ww-damaged-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string junk = "these bytes were never a saved game";
    std::ofstream(folder / "prefs.sqlite3") << junk;

    RunResult first = ww::test::RunProgramWithDataDir(folder, "--headless --frames 5");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("is damaged"), std::string::npos) << first.output;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << first.output;
    std::ifstream in(kept[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);

    RunResult second = ww::test::RunProgramWithDataDir(folder, "--headless --frames 5");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("damaged"), std::string::npos) << second.output;
    {
        ww::LogCapture quiet;
        ww::SqliteKeyValueStore store(folder / "prefs.sqlite3");
        EXPECT_TRUE(store.HasKey("userdata")) << "the fresh save was written";
    }
    fs::remove_all(folder);
}

TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
    RunResult help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("--log-level LEVEL"), std::string::npos);
    EXPECT_NE(help.output.find("SIGTERM"), std::string::npos);
    RunResult version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("wallwatch ", 0), 0u) << version.output;
}

}  // namespace
