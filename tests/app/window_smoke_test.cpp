// Runs the real program with its window, on a virtual display when the
// machine has xvfb-run, and without any display to see it fall back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/program_runner.h"

namespace {

using ww::test::RunProgram;
using ww::test::RunResult;

// The lines that mention an error, in any case, without the game time and
// frame a log line starts with (the window's frames are not the fixed step).
std::set<std::string> ErrorLines(const std::string& output) {
    std::set<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        auto logged = ww::test::PrintedLogLines(line);
        if (!logged.empty()) line = "[" + logged[0].level + "] " + logged[0].text;
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("error") != std::string::npos) lines.insert(line);
    }
    return lines;
}

bool Has(const std::string& output, const char* text) {
    return output.find(text) != std::string::npos;
}

const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST(WindowSmoke, SixtyFramesOnAVirtualDisplayExitCleanly) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    RunResult window = RunProgram("--frames 60 --seed 5", "xvfb-run -a");
    if (Has(window.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    EXPECT_EQ(window.status, 0) << window.output;
    // The window really opened: no headless fallback, and the GL context is up.
    EXPECT_TRUE(Has(window.output, "window open on the")) << window.output;
    EXPECT_TRUE(Has(window.output, "OpenGL")) << window.output;
    EXPECT_FALSE(Has(window.output, "playing the frames headless")) << window.output;

    // The game may log errors of its own (an unreachable server); the window
    // adds none: every error line also appears in the same run headless.
    RunResult headless = RunProgram("--headless --frames 60 --seed 5", "");
    ASSERT_EQ(headless.status, 0) << headless.output;
    std::set<std::string> expected = ErrorLines(headless.output);
    for (const std::string& line : ErrorLines(window.output))
        EXPECT_TRUE(expected.contains(line)) << "the window run logged: " << line;
}

TEST(WindowSmoke, WithoutADisplayCountedFramesRunHeadless) {
    RunResult r = RunProgram("--frames 3", kNoDisplay);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "frames 3,")) << r.output;
    if (Has(r.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    EXPECT_TRUE(Has(r.output, "no window (there is no display")) << r.output;
}

TEST(WindowSmoke, WithoutADisplayAnEndlessRunStopsWithStatusOne) {
    RunResult probe = RunProgram("--frames 0", kNoDisplay);
    // Headless-only builds would play forever here.
    if (Has(probe.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    RunResult r = RunProgram("", kNoDisplay);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "use --headless to play without one")) << r.output;
    EXPECT_FALSE(Has(r.output, "frames ")) << r.output;
}

}  // namespace
