#pragma once
// Runs the real wallwatch program (the one the build made, named by the
// WALLWATCH_PROGRAM environment variable) with a save folder of its own.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ww::test {

struct RunResult {
    int status = -1;             // exit status, -1 when it did not exit normally
    std::string output;          // stdout, then stderr
    std::string standardOutput;  // stdout alone (reports; logs go to stderr)
};

// A log line as the program prints it: "[info 12.50s #750] text".
struct PrintedLogLine {
    std::string level;
    std::string gameTime;  // as printed: "12.50"
    long long frame = -1;
    std::string text;
};
// The output's lines that have that form, in order; other lines are left out.
std::vector<PrintedLogLine> PrintedLogLines(const std::string& output);

// Why the window cannot be driven here, or empty when it can: the program,
// the `tools` (a space-separated list of commands) and a build with the
// window. A build without it would play the window tests' long runs
// headless, with no window for the pointer to find.
std::string WhyNoWindowRun(const char* program, const std::string& tools);

// The first lines of a window test's shell script: `program` started with
// `args` in the background (stdout into `output`, stderr into `errors`;
// an empty path discards it), then `$game` is its process and `$window` its
// X window, found once it is open.
std::string StartWindowCommand(const std::string& program, const std::string& args,
                               const std::filesystem::path& output = {},
                               const std::filesystem::path& errors = {});

// `prefix` goes before the program (a virtual display, a cleared environment).
RunResult RunProgram(const std::string& args, const std::string& prefix = "");

// The same with the save folder `dataDir`, which the caller owns: it may not
// exist yet, and it is left in place for the caller to inspect.
RunResult RunProgramWithDataDir(const std::filesystem::path& dataDir, const std::string& args);

// The program running in a child process, for what a one-shot run cannot
// do: signals while it plays. Its save folder lives as long as this object;
// a program still running when the object goes is killed.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& args);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits until stderr holds `text`; false when the program ended first or
    // `limit` passed (a safety net against a hung program, not a measure).
    bool WaitForLog(std::string_view text,
                    std::chrono::seconds limit = std::chrono::seconds(60)) const;
    void Signal(int signal) const;
    // Waits for the program to exit and gathers its output; one still
    // running after `limit` is killed (status -1).
    RunResult Wait(std::chrono::seconds limit = std::chrono::seconds(60));

    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::string ReadErrors() const;

    std::filesystem::path dir_;  // output files and the save folder
    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
};

}  // namespace ww::test
