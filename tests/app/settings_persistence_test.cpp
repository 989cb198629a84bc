// The settings a player changes in one run of the program hold in the next:
// the second run reads them back (its own change builds on what it read).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

// A journal that opens the main menu's settings and operates `widgets`, one
// every ten frames.
std::string WriteSession(const fs::path& file, const std::vector<std::string>& widgets) {
    std::ofstream out(file);
    out << "wallwatch-input 1\n10 widget \"Main menu UI/Settings open\"\n";
    int frame = 20;
    for (const std::string& widget : widgets) {
        out << frame << " widget \"Main menu UI/Settings/" << widget << "\n";
        frame += 10;
    }
    return file.string();
}

std::string Stored(const fs::path& save, const char* key) {
    ww::LogCapture quiet;
    ww::SqliteKeyValueStore store(save / "prefs.sqlite3");
    return store.GetString(key);
}

TEST(SettingsPersistence, ChoicesMadeInOneRunHoldInTheNext) {
    const fs::path dir = fs::temp_directory_path() / ("ww-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save";

    // First run: effects off, the colour-blind palette on, quality 3.
    const std::string first = WriteSession(
        dir / "first.txt", {"Settings sfx\"", "Access palette\"", "Settings quality\" \"3\""});
    ww::test::RunResult r1 =
        ww::test::RunProgramWithDataDir(save, "--headless --frames 80 --replay " + first);
    ASSERT_EQ(r1.status, 0) << r1.output;
    EXPECT_EQ(Stored(save, "audio"), "True:False:");
    EXPECT_EQ(Stored(save, "accessibility").substr(0, 5), "True:");

    // Second run: music off too. Had the first run's choice not been read,
    // the effects would be on and the saved value "False:True:".
    const std::string second = WriteSession(dir / "second.txt", {"Settings music\""});
    ww::test::RunResult r2 =
        ww::test::RunProgramWithDataDir(save, "--headless --frames 60 --replay " + second);
    ASSERT_EQ(r2.status, 0) << r2.output;
    EXPECT_EQ(Stored(save, "audio"), "True:True:");
    EXPECT_EQ(Stored(save, "accessibility").substr(0, 5), "True:") << "untouched, still there";
    {
        ww::LogCapture quiet;
        ww::SqliteKeyValueStore store(save / "prefs.sqlite3");
        EXPECT_EQ(store.GetInt("vq", -1), 3);
    }
    fs::remove_all(dir);
}

}  // namespace
