// The game as a player installs it: `cmake --install` into a prefix, then
// the installed program started from some other folder finds its own data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

struct Shell {
    // Stays -1 unless the shell exited normally, so a check for 0 or 2 cannot pass by accident.
    int status = -1;
    std::string output;
};

// Runs `command` with /bin/sh, stdout and stderr together.
Shell RunShell(const std::string& command, const fs::path& scratch) {
    // Every call overwrites this one file, so the output is read in full before returning. The
    // scratch folder must already exist.
    const fs::path log = scratch / "shell.txt";
    // The redirection is added to the end of the text, so in "cd x && program" it belongs to the
    // program and is opened after the cd. A relative log path would then lead to a different file.
    int raw = std::system((command + " >" + log.string() + " 2>&1").c_str());
    std::ifstream in(log);
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    Shell result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                 std::string(std::istreambuf_iterator<char>(in), {})};
    return result;
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* program = std::getenv("WALLWATCH_PROGRAM");
        if (!program) GTEST_SKIP() << "WALLWATCH_PROGRAM is not set (ctest sets it)";
        // The program's folder is handed to cmake --install, so the program must lie at the top of
        // the build tree.
        build_ = fs::path(program).parent_path();
        scratch_ = fs::temp_directory_path() / ("ww-install-" + std::to_string(::getpid()));
        // Files left under a reused process id could satisfy the existence checks without a
        // working install, so each test starts from an empty folder.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "elsewhere");
        prefix_ = scratch_ / "prefix";
    }
    void TearDown() override {
        // TearDown runs even after SetUp has skipped the test; scratch_ is then still empty and
        // there is nothing to remove.
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    Shell Install() {
        return RunShell("cmake --install " + build_.string() + " --prefix " + prefix_.string(),
                        scratch_);
    }
    // The installed program, started from a folder that holds no data.
    Shell RunInstalled(const std::string& args) {
        // The save folder is relative, so it lands inside "elsewhere" and goes away with the
        // scratch folder. Install must have run first.
        return RunShell("cd " + (scratch_ / "elsewhere").string() + " && " +
                            (prefix_ / "bin" / "wallwatch").string() + " --data-dir save " + args,
                        scratch_);
    }

    fs::path build_, scratch_, prefix_;
};

TEST_F(InstallTest, TheInstalledProgramPlaysWithTheDataItWasInstalledWith) {
    Shell install = Install();
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path data = prefix_ / "share" / "wallwatch" / "data";
    for (const fs::path& file :
         {prefix_ / "bin" / "wallwatch", data / "levels" / "level_1.level.json",
          data / "templates" / "enemy_1.template.json", data / "Lang" / "ENG.xml",
          prefix_ / "share" / "applications" / "wallwatch.desktop",
          prefix_ / "share" / "icons" / "hicolor" / "scalable" / "apps" / "wallwatch.svg"})
        EXPECT_TRUE(fs::exists(file)) << file;

    Shell run = RunInstalled("--headless --level 1 --frames 120 --seed 3 --log-level debug");
    EXPECT_EQ(run.status, 0) << run.output;
    // The exit status alone would not tell which data was played; the logged folder ties the run
    // to the installed copy.
    EXPECT_NE(run.output.find("game data: " + data.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene \"Level 1\""), std::string::npos) << run.output;
}

TEST_F(InstallTest, AFolderWithoutDataIsNamedInsteadOfPlayingOtherData) {
    ASSERT_EQ(Install().status, 0);
    const fs::path empty = scratch_ / "no-data-here";
    fs::create_directories(empty);
    // The installed data is present and usable here, so status 2 shows that the named folder is
    // not silently replaced by it.
    Shell run = RunInstalled("--headless --frames 10 --game-data " + empty.string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(empty.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--game-data"), std::string::npos) << run.output;

    // The counterpart: the same flag with a good folder is accepted, so the refusal above came
    // from the folder and not from the flag.
    Shell chosen = RunInstalled("--headless --frames 10 --log-level debug --game-data " +
                                (prefix_ / "share" / "wallwatch" / "data").string());
    EXPECT_EQ(chosen.status, 0) << chosen.output;
}

}  // namespace
