#pragma once
// Runs the real wallwatch program (the one the build made, named by the
// WALLWATCH_PROGRAM environment variable) with a save folder of its own.
#include <string>

namespace ww::test {

struct RunResult {
    int status = -1;             // exit status, -1 when it did not exit normally
    std::string output;          // stdout, then stderr
    std::string standardOutput;  // stdout alone (reports; logs go to stderr)
};

// `prefix` goes before the program (a virtual display, a cleared environment).
RunResult RunProgram(const std::string& args, const std::string& prefix = "");

}  // namespace ww::test
