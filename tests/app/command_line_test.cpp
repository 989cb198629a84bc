// Runs the real program, as a player or a script would.
#include <gtest/gtest.h>

#include <string>

#include "support/program_runner.h"

namespace {

using ww::test::RunProgram;
using ww::test::RunResult;

TEST(CommandLine, HeadlessRunsTheGivenFramesAndExitsCleanly) {
    RunResult r = RunProgram("--headless --frames 120 --seed 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames 120"), std::string::npos) << r.output;
}

TEST(CommandLine, ALevelFlagPlaysThatBattle) {
    RunResult r = RunProgram("--headless --level 1 --frames 600 --seed 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scene \"Level 1\""), std::string::npos) << r.output;

    RunResult missing = RunProgram("--headless --level 99 --frames 10");
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_NE(missing.output.find("There is no Level 99"), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("scene \"Main menu\""), std::string::npos) << missing.output;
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
                                           BadFlag{"--seed -4", "--seed needs"}));

TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
    RunResult help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    RunResult version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("wallwatch ", 0), 0u) << version.output;
}

}  // namespace
