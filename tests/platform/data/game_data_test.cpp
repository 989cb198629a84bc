// Where the program looks for its levels and templates, and in which order.
#include "platform/data/game_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace ww::test {
namespace {

namespace fs = std::filesystem;

// Works in a scratch folder, since Locate looks at real folders on disk.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart; remove_all clears
        // leftovers of an earlier run with the same id.
        root_ = fs::temp_directory_path() / ("ww-gamedata-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }
    // Both folders are needed for a place to count as game data.
    static void MakeData(const fs::path& folder) {
        fs::create_directories(folder / "levels");
        fs::create_directories(folder / "templates");
    }
    // No such file is created: Locate gets just the path and searches relative to it.
    fs::path program() const { return root_ / "bin" / "wallwatch"; }
    fs::path root_;
};

TEST_F(GameDataTest, DataNextToTheProgramComesBeforeTheInstalledData) {
    MakeData(root_ / "share" / "wallwatch" / "data");
    EXPECT_EQ(GameData::Locate({}, program()).root, root_ / "share" / "wallwatch" / "data");
    // The installed data is still there, so this result shows the order of the search.
    MakeData(root_ / "bin" / "data");
    EXPECT_EQ(GameData::Locate({}, program()).root, root_ / "bin" / "data");
}

TEST_F(GameDataTest, AChosenFolderIsTheOnlyOneTried) {
    // Complete data beside the program would be found if Locate fell back from the chosen folder.
    MakeData(root_ / "bin" / "data");
    const fs::path chosen = root_ / "mine";
    fs::create_directories(chosen / "levels");  // no templates: not game data
    GameData::Location location = GameData::Locate(chosen, program());
    EXPECT_FALSE(location.found());
    ASSERT_EQ(location.tried.size(), 1u);
    EXPECT_NE(GameData::DescribeMissing(location).find(chosen.string()), std::string::npos);

    MakeData(chosen);
    EXPECT_EQ(GameData::Locate(chosen, program()).root, chosen);
}

}  // namespace
}  // namespace ww::test
