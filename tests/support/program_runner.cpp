#include "support/program_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ww::test {

RunResult RunProgram(const std::string& args, const std::string& prefix) {
    const char* program = std::getenv("WALLWATCH_PROGRAM");
    if (!program) program = "build/wallwatch";
    static int runs = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("ww-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::create_directories(dir);
    const auto errors = dir / "stderr.txt";
    std::string cmd = prefix + " " + program + " --data-dir " + dir.string() + " " + args + " 2>" +
                      errors.string();
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) r.standardOutput += buf.data();
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    r.output = r.standardOutput + std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace ww::test
