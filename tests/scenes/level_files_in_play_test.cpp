// The level files as the menus and the battle scene use them: the map a record
// names is the map played, and a file the loader refuses (a number past a
// double, a record of another level, a folder) is logged by name while the
// game carries on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "battle/game_controller.h"
#include "battle/wall_collider.h"
#include "common/scene_names.h"
#include "levels/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/services.h"
#include "scenes/game_scenes.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its only occurrence of `from` replaced.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "\"" << from << "\" twice";
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

class LevelFilesInPlay : public test::EngineTest {
public:  // the cases' writers take the fixture
    void SetUp() override {
        record_ = json::parse(ReadText(LevelRecordPath(1)));
        map_ = json::parse(ReadText(LevelMapPath(1)));
        fs::create_directories(folder_);
        SetLevelsDataDir(folder_.string());
    }
    void TearDown() override {
        test::EngineTest::TearDown();
        SetLevelsDataDir("");
        Services::ResetToDefaults();
        fs::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Level 1's map with only its first `walls` wall sections.
    std::string MapWithWalls(std::size_t walls) const {
        json map = map_;
        map["walls"].erase(map["walls"].begin() + std::ptrdiff_t(walls), map["walls"].end());
        return map.dump(2);
    }
    // Level 1 loaded as the game loads it: true when the battle is on.
    bool PlayLevel1() {
        RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Level 1");
        Step();
        return engine->scenes().activeSceneName() == "Level 1" && GameController::instance;
    }
    static int Walls() { return int(FindObjectsOfType<WallCollider>(true).size()); }

    json record_, map_;
    fs::path folder_ =
        fs::temp_directory_path() / ("wallwatch-level-play-" + std::to_string(::getpid()));
};

TEST_F(LevelFilesInPlay, TheBattleIsPlayedOnTheMapTheRecordNames) {
    record_["map"] = "level_1_short.map.json";
    Write("level_1.level.json", record_.dump(2));
    Write("level_1_short.map.json", MapWithWalls(3));
    Write("level_1.map.json", MapWithWalls(5));
    std::string error;
    EXPECT_EQ(FindLevelMapPath(1, &error), (folder_ / "level_1_short.map.json").string());
    EXPECT_TRUE(error.empty()) << error;
    LogCapture log;
    ASSERT_TRUE(PlayLevel1()) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_EQ(Walls(), 3);
}

TEST_F(LevelFilesInPlay, WithoutAMapFieldTheLevelsOwnMapIsPlayed) {
    record_.erase("map");
    Write("level_1.level.json", record_.dump(2));
    Write("level_1.map.json", MapWithWalls(4));
    EXPECT_EQ(FindLevelMapPath(1, nullptr), LevelMapPath(1));
    ASSERT_TRUE(PlayLevel1());
    EXPECT_EQ(Walls(), 4);
}

TEST_F(LevelFilesInPlay, AMissingNamedMapSendsTheBattleBackToTheMenuByName) {
    record_["map"] = "nowhere.map.json";
    Write("level_1.level.json", record_.dump(2));
    Write("level_1.map.json", MapWithWalls(5));
    LogCapture log;
    EXPECT_FALSE(PlayLevel1());
    EXPECT_EQ(engine->scenes().activeSceneName(), kMainMenuScene);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere.map.json: cannot open the file"));
}

// The loader's refusals reach the player as a logged line and the menu, never
// as an abort: a number too large for a double in the map, a walkable area
// too large for the navigation mesh, a map that is a folder.
TEST_F(LevelFilesInPlay, UnusableMapsSendTheBattleBackToTheMenu) {
    struct Case {
        const char* what;
        std::function<void(LevelFilesInPlay&)> write;
        const char* logged;
    };
    const Case cases[] = {
        {"y of 1e400",
         [](LevelFilesInPlay& t) {
             json map = t.map_;
             map["ground"][1]["quad"]["y"] = 12345.5;
             t.Write("level_1.map.json", Replaced(map.dump(2), "12345.5", "1e400"));
         },
         "level_1.map.json: cannot be read as JSON: number overflow parsing '1e400'"},
        {"ground 400000 units wide",
         [](LevelFilesInPlay& t) {
             json map = t.map_;
             map["ground"][1]["area"] = 0;
             map["ground"][1]["quad"]["max"] = {400000, 400000};
             t.Write("level_1.map.json", map.dump(2));
         },
         "more than one mesh holds"},
        {"a folder",
         [](LevelFilesInPlay& t) { fs::create_directories(t.folder_ / "level_1.map.json"); },
         "level_1.map.json: cannot be read as a file (it is a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_ / "level_1.map.json");
        Write("level_1.level.json", record_.dump(2));
        c.write(*this);
        LogCapture log;
        EXPECT_FALSE(PlayLevel1());
        EXPECT_EQ(engine->scenes().activeSceneName(), kMainMenuScene);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    }
}

// The list of levels ends before the first record that cannot be used.
TEST_F(LevelFilesInPlay, TheLevelListStopsAtARecordThatCannotBeUsed) {
    struct Case {
        const char* what;
        std::function<void(LevelFilesInPlay&)> writeLevel2;
        const char* logged;
    };
    const Case cases[] = {
        {"levelNumber of 1e400",
         [](LevelFilesInPlay& t) {
             json record = t.record_;
             record["levelNumber"] = 2;
             t.Write("level_2.level.json",
                     Replaced(record.dump(2), "\"levelNumber\": 2", "\"levelNumber\": 1e400"));
         },
         "level_2.level.json: cannot be read as JSON: number overflow parsing '1e400'"},
        {"a record of level 1 named for level 2",
         [](LevelFilesInPlay& t) { t.Write("level_2.level.json", t.record_.dump(2)); },
         "level_2.level.json: field \"levelNumber\" is 1, but the file is named for level 2"},
        {"a folder",
         [](LevelFilesInPlay& t) { fs::create_directories(t.folder_ / "level_2.level.json"); },
         "level_2.level.json: cannot be read as a file (it is a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_ / "level_2.level.json");
        Write("level_1.level.json", record_.dump(2));
        Write("level_1.map.json", map_.dump(2));
        c.writeLevel2(*this);
        LogCapture log;
        auto levels = LoadAllLevelInfos();
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0]->levelNumber, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        // The menu starts with the levels it has.
        RegisterGameScenes(engine->scenes());
        ASSERT_TRUE(engine->scenes().LoadScene(kMainMenuScene));
        Step(2);
        EXPECT_EQ(engine->scenes().activeSceneName(), kMainMenuScene);
    }
}

}  // namespace
}  // namespace ww
