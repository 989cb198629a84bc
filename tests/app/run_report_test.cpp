// The run report and the input journal of the real program: what a script,
// a bug report or a replay relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "battle/battle_digest.h"
#include "support/program_runner.h"
#include "support/run_reports.h"

namespace {

namespace fs = std::filesystem;
using ww::test::JsonReport;
using ww::test::RunProgram;
using ww::test::RunResult;
using ww::test::WithoutWallTime;

// A folder of the test's own for journals.
class JournalFolder {
public:
    JournalFolder()
        : path_(fs::temp_directory_path() / ("ww-journals-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~JournalFolder() { fs::remove_all(path_); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
        return (path_ / name).string();
    }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

TEST(RunReport, IsOneJsonObjectOnStdoutWithTheRunsFacts) {
    RunResult r = RunProgram("--headless --level 1 --frames 120 --seed 9 --report json");
    nlohmann::json report = JsonReport(r);
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["seed"], 9);
    EXPECT_EQ(report["frames"], 120);
    EXPECT_NEAR(report["game_seconds"].get<double>(), 2.0, 1e-3);
    EXPECT_GE(report["wall_seconds"].get<double>(), 0);
    EXPECT_EQ(report["digest"].get<std::string>().size(), 16u);
    EXPECT_EQ(report["outcome"], "unfinished");
    EXPECT_EQ(r.standardOutput.find("[info]"), std::string::npos) << "logs stay on stderr";
}

// An endless run at 60 frames a second passes 2^31 frames in a year: the
// digest's frame count, which the report prints, must not wrap.
TEST(RunReport, FramesAreCountedInSixtyFourBits) {
    static_assert(std::is_same_v<decltype(ww::BattleDigest{}.frames()), std::int64_t>,
                  "the digest counts frames in 64 bits");
    RunResult r = RunProgram("--headless --frames 3 --seed 1 --report json");
    nlohmann::json report = JsonReport(r);
    EXPECT_TRUE(report["frames"].is_number_integer());
    EXPECT_EQ(report["frames"].get<std::int64_t>(), 3);
}

TEST(RunReport, RejectsAnUnknownFormat) {
    RunResult r = RunProgram("--headless --frames 1 --report xml");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--report needs a format: json"), std::string::npos) << r.output;
}

// A player's session: the battle started at frame 30, the speed changed at
// frame 200. Played back, recorded again and played back once more, it
// gives one digest, which differs from the same seed played without input.
TEST(InputJournal, ARecordedRunReplaysToTheSameDigest) {
    JournalFolder folder;
    const std::string session = folder.Write("session.txt",
                                             "wallwatch-input 1\n"
                                             "run seed 5 level 1\n"
                                             "30 widget \"Battle UI/Pre battle/Start battle\"\n"
                                             "200 widget \"Battle UI/Game/Speed\"\n");
    const std::string again = folder.Path("again.txt");
    nlohmann::json first = JsonReport(RunProgram("--headless --frames 400 --report json --replay " +
                                                 session + " --record " + again));
    nlohmann::json second =
        JsonReport(RunProgram("--headless --frames 400 --report json --replay " + again));
    nlohmann::json idle =
        JsonReport(RunProgram("--headless --level 1 --seed 5 --frames 400 --report json"));
    EXPECT_EQ(first["level"], 1) << "the journal's start level";
    EXPECT_EQ(first["seed"], 5) << "the journal's seed";
    EXPECT_EQ(first["digest"], second["digest"]);
    EXPECT_NE(first["digest"], idle["digest"]) << "the input changed the battle";

    std::ifstream recorded(again);
    std::string text((std::istreambuf_iterator<char>(recorded)), {});
    EXPECT_NE(text.find("run seed 5 level 1"), std::string::npos) << text;
    EXPECT_NE(text.find("200 widget \"Battle UI/Game/Speed\""), std::string::npos) << text;
}

// A window session steps by the real clock; its journal keeps each frame's
// length, and a headless replay steps by those lengths, not the fixed step.
TEST(InputJournal, AReplayStepsTheRecordedFrameLengths) {
    JournalFolder folder;
    std::string text = "wallwatch-input 1\nrun seed 3 level 1\n";
    for (int frame = 1; frame <= 60; ++frame) text += std::to_string(frame) + " frametime 0.05\n";
    const std::string window = folder.Write("window.txt", text);
    nlohmann::json first =
        JsonReport(RunProgram("--headless --frames 120 --report json --replay " + window));
    nlohmann::json second =
        JsonReport(RunProgram("--headless --frames 120 --report json --replay " + window));
    // 60 frames of 0.05 s, then 60 of the fixed 1/60 s, at normal speed.
    EXPECT_NEAR(first["game_seconds"].get<double>(), 60 * 0.05 + 1.0, 1e-3);
    EXPECT_EQ(first["digest"], second["digest"]);
}

TEST(InputJournal, TwoHeadlessRunsOfOneSeedGiveOneDigest) {
    const std::string args = "--headless --level 1 --seed 21 --frames 300 --report json";
    EXPECT_EQ(JsonReport(RunProgram(args))["digest"], JsonReport(RunProgram(args))["digest"]);
}

TEST(InputJournal, ADamagedJournalIsRefusedWithItsLine) {
    JournalFolder folder;
    const std::string broken =
        folder.Write("broken.txt", "wallwatch-input 1\nrun seed five\n10 key down space\n");
    RunResult r = RunProgram("--headless --frames 10 --replay " + broken);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(broken + ":2: run: seed 'five' is not a whole number"),
              std::string::npos)
        << r.output;
    RunResult missing = RunProgram("--headless --frames 10 --replay " + folder.Path("none.txt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("cannot be opened"), std::string::npos) << missing.output;
}

// A journal that starts in a level this build has no data for is refused
// like the --level flag, naming the journal.
TEST(InputJournal, AJournalOfALevelWithoutDataIsRefused) {
    JournalFolder folder;
    const std::string journal =
        folder.Write("far.txt", "wallwatch-input 1\nrun seed 5 level 999\n");
    RunResult r = RunProgram("--headless --frames 10 --replay " + journal);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.standardOutput, "");
    EXPECT_NE(
        r.output.find("the journal " + journal + " starts in level 999: there is no level 999"),
        std::string::npos)
        << r.output;
}

}  // namespace
