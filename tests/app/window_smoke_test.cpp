// Runs the real program with its window, on a virtual display when the
// machine has xvfb-run, and without any display to see it fall back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

struct RunResult {
    int status;
    std::string output;  // stdout and stderr together
};

// `prefix` goes before the program (a virtual display, a cleared environment).
RunResult RunProgram(const std::string& prefix, const std::string& args) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (!program) program = "build/wallwatch";
    static int runs = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("ww-window-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::string cmd = prefix + " " + program + " --data-dir " + dir.string() + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::filesystem::remove_all(dir);
    return r;
}

// The lines that mention an error, in any case.
std::set<std::string> ErrorLines(const std::string& output) {
    std::set<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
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
    RunResult window = RunProgram("xvfb-run -a", "--frames 60 --seed 5");
    if (Has(window.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    EXPECT_EQ(window.status, 0) << window.output;
    // The window really opened: no headless fallback, and the GL context is up.
    EXPECT_TRUE(Has(window.output, "window open on the")) << window.output;
    EXPECT_TRUE(Has(window.output, "OpenGL")) << window.output;
    EXPECT_FALSE(Has(window.output, "playing the frames headless")) << window.output;

    // The game may log errors of its own (an unreachable server); the window
    // adds none: every error line also appears in the same run headless.
    RunResult headless = RunProgram("", "--headless --frames 60 --seed 5");
    ASSERT_EQ(headless.status, 0) << headless.output;
    std::set<std::string> expected = ErrorLines(headless.output);
    for (const std::string& line : ErrorLines(window.output))
        EXPECT_TRUE(expected.contains(line)) << "the window run logged: " << line;
}

TEST(WindowSmoke, WithoutADisplayCountedFramesRunHeadless) {
    RunResult r = RunProgram(kNoDisplay, "--frames 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "frames 3,")) << r.output;
    if (Has(r.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    EXPECT_TRUE(Has(r.output, "no window (there is no display")) << r.output;
}

TEST(WindowSmoke, WithoutADisplayAnEndlessRunStopsWithStatusOne) {
    RunResult probe = RunProgram(kNoDisplay, "--frames 0");
    // Headless-only builds would play forever here.
    if (Has(probe.output, "not available in this build"))
        GTEST_SKIP() << "this build has no window backend";
    RunResult r = RunProgram(kNoDisplay, "");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "use --headless to play without one")) << r.output;
    EXPECT_FALSE(Has(r.output, "frames ")) << r.output;
}

}  // namespace
