/*
 * Starts the game through the shell, either to its end or as a child that tests can signal, and
 * turns what it wrote into results and parsed log lines. The one-shot calls make a temporary
 * folder, let Run take stdout by pipe and stderr from a file there, and delete the folder
 * afterwards. RunningProgram sends both streams to files instead, so its log can be polled while
 * the child lives. Its pid_ is positive from a successful start until Wait has finished with the
 * child, and signalling and waiting check it first.
 */
#include "support/program_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Declared at global scope: inside the namespace this would name another variable, and the child
// could not be given this process's environment.
extern char** environ;

namespace ww::test {
namespace {

const char* Program() {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    return program ? program : "build/wallwatch";
}

// A fresh folder under the temporary directory, unique to this process.
std::filesystem::path FreshFolder(const char* kind) {
    static int runs = 0;
    // The process id keeps parallel test processes apart and the counter keeps runs within one
    // process apart, as in ww-run-4242-1 and ww-output-4242-2. A folder left by an earlier process
    // with the same id is removed first.
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(kind) + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& file) {
    // A file that does not exist yet reads as an empty string.
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

RunResult Run(const std::filesystem::path& dataDir, const std::string& args,
              const std::string& prefix, const std::filesystem::path& errors) {
    std::string cmd = prefix + " " + Program() + " --data-dir " + dataDir.string() + " " + args +
                      " 2>" + errors.string();
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) r.standardOutput += buf.data();
    // pclose waits for the command to end, so the stderr file is complete when it is read below.
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.output = r.standardOutput + ReadFile(errors);
    return r;
}

// "[level 12.50s #750] text" read into `out`; false for any other line.
bool ParseLogLine(const std::string& line, PrintedLogLine& out) {
    if (line.empty() || line[0] != '[') return false;
    std::size_t space = line.find(' ');
    std::size_t close = line.find("] ");
    // In "[x] text" the first space comes after the bracket, so there is no time part. Passing
    // this check also keeps the length below from underflowing.
    if (space == std::string::npos || close == std::string::npos || space > close) return false;
    std::string when = line.substr(space + 1, close - space - 1);  // "12.50s #750"
    std::size_t seconds = when.find("s #");
    if (seconds == std::string::npos) return false;
    std::string time = when.substr(0, seconds);
    std::string frame = when.substr(seconds + 3);
    auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    // Exactly two decimals are required: "12.50" passes, "12.5" and ".50" do not. `out` is written
    // after the last check, so a rejected line leaves it untouched.
    std::size_t dot = time.find('.');
    if (dot == std::string::npos || !digits(time.substr(0, dot)) || time.size() - dot - 1 != 2 ||
        !digits(time.substr(dot + 1)) || !digits(frame))
        return false;
    out.level = line.substr(1, space - 1);
    out.gameTime = time;
    out.frame = std::stoll(frame);
    out.text = line.substr(close + 2);
    return true;
}

}  // namespace

std::vector<PrintedLogLine> PrintedLogLines(const std::string& output) {
    std::vector<PrintedLogLine> lines;
    std::size_t begin = 0;
    while (begin < output.size()) {
        std::size_t end = output.find('\n', begin);
        // A last line without a newline still counts; begin then passes the end and the loop
        // stops.
        if (end == std::string::npos) end = output.size();
        PrintedLogLine line;
        if (ParseLogLine(output.substr(begin, end - begin), line)) lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

RunResult RunProgram(const std::string& args, const std::string& prefix) {
    auto dir = FreshFolder("ww-run-");
    RunResult r = Run(dir, args, prefix, dir / "stderr.txt");
    std::filesystem::remove_all(dir);
    return r;
}

RunResult RunProgramWithDataDir(const std::filesystem::path& dataDir, const std::string& args) {
    // stderr gets a folder of its own, so that the caller's save folder is not mixed with it.
    auto dir = FreshFolder("ww-output-");
    RunResult r = Run(dataDir, args, "", dir / "stderr.txt");
    std::filesystem::remove_all(dir);
    return r;
}

RunningProgram::RunningProgram(const std::string& args)
    : dir_(FreshFolder("ww-child-")), dataDir_(dir_ / "save") {
    // exec: the shell becomes the program, so signals reach the game itself.
    std::string cmd = std::string("exec ") + Program() + " --data-dir " + dataDir_.string() + " " +
                      args + " >" + (dir_ / "stdout.txt").string() + " 2>" +
                      (dir_ / "stderr.txt").string();
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number on failure; pid_ then stays -1 and started() is false.
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
        0)
        pid_ = pid;
}

RunningProgram::~RunningProgram() {
    // The child is reaped before the folder goes, so it can no longer write there. After Wait pid_
    // is -1 and nothing is killed.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
}

std::string RunningProgram::ReadErrors() const {
    return ReadFile(dir_ / "stderr.txt");
}

bool RunningProgram::WaitForLog(std::string_view text, std::chrono::seconds limit) const {
    if (pid_ <= 0) return false;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (ReadErrors().find(text) != std::string::npos) return true;
        // Ended? Asked without reaping it, so that Wait still gets its status.
        siginfo_t info{};
        // While the child runs, waitid succeeds and si_pid stays 0. Once it has ended the log is
        // read again, since the text may have come between the last read and the exit.
        if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid == pid_)
            return ReadErrors().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void RunningProgram::Signal(int signal) const {
    // kill with -1 would signal every process this user may signal, hence the guard.
    if (pid_ > 0) ::kill(pid_, signal);
}

RunResult RunningProgram::Wait(std::chrono::seconds limit) {
    RunResult r;
    if (pid_ <= 0) return r;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &raw, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {  // hung: killed, and reported as not exiting normally
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    } else if (done == pid_) {
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The system may reuse the old id, so it is forgotten here. A second Wait returns an empty
    // result with status -1.
    pid_ = -1;
    r.standardOutput = ReadFile(dir_ / "stdout.txt");
    r.output = r.standardOutput + ReadErrors();
    return r;
}

std::string StartWindowCommand(const std::string& program, const std::string& args,
                               const std::filesystem::path& output,
                               const std::filesystem::path& errors) {
    auto into = [](const std::filesystem::path& path) {
        return path.empty() ? std::string("/dev/null") : "'" + path.string() + "'";
    };
    return "#!/bin/sh\n'" + program + "' " + args + " > " + into(output) + " 2> " + into(errors) +
           " &\ngame=$!\nwindow=$(timeout 60 xdotool search --sync --name Wallwatch | head -n 1)\n";
}

std::string WhyNoWindowRun(const char* program, const std::string& tools) {
    if (!program) return "WALLWATCH_PROGRAM is not set";
    std::istringstream names(tools);
    for (std::string tool; names >> tool;)
        if (std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) != 0)
            return tool + " is not installed";
    // Last because it starts the program itself, under a virtual display; the checks above are
    // cheaper and give a clearer reason.
    if (RunProgram("--frames 0", "xvfb-run -a").output.find("not available in this build") !=
        std::string::npos)
        return "this build has no window backend";
    return {};
}

}  // namespace ww::test
