// The main menu tells the player once what happened to a save that could not
// be used as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui.h"
#include "scenes/game_scenes.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// Collects the pop-ups that are both made from the simple message template and visible now. The
// template name is compared letter by letter, so its odd spelling has to stay as it is. A pop-up
// that exists but is hidden does not count as open.
std::vector<Popup*> OpenMessages() {
    std::vector<Popup*> open;
    for (Popup* popup : FindObjectsOfType<Popup>())
        if (popup->templateName == "Simple menssage" && popup->isVisible()) open.push_back(popup);
    return open;
}

struct NoticeCase {
    const char* name;
    // Makes the save in `folder`; answers the path to open the store on.
    std::function<fs::path(const fs::path& folder)> prepare;
    bool notice;
    const char* says;
};

class MainMenuSaveNotice : public test::EngineTest,
                           public ::testing::WithParamInterface<NoticeCase> {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string that ends in them. After the call the same string holds the path of the new
        // folder.
        std::string pattern = (fs::temp_directory_path() / "wallwatch-notice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The base fixture is torn down while the test's store is still installed. The services
        // are reset next, and the folder that held the save is removed last.
        test::EngineTest::TearDown();
        Services::ResetToDefaults();
        // With an error code passed in, remove_all reports a failure there instead of throwing out
        // of the teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void LoadMenu() {
        ASSERT_TRUE(engine->scenes().LoadScene(kMainMenuScene));
        Step();
    }

    fs::path folder;
    LogCapture log;
};

TEST_P(MainMenuSaveNotice, ShowsOnceAsASimpleMessage) {
    // The save has to be in its prepared state before the store is constructed on it in the next
    // statement.
    const fs::path file = GetParam().prepare(folder);
    auto& store = Services::Install(
        std::make_unique<SqliteKeyValueStore>(file, SqliteKeyValueStore::DamagedFile::SetAside));
    // Copied before the menu loads, because showing the notice also dismisses it and the store's
    // own record is then empty.
    const std::string expectedFile = store.recoveryNotice().file;
    RegisterGameScenes(engine->scenes());
    LoadMenu();

    std::vector<Popup*> open = OpenMessages();
    // A healthy save must open no message at all, and the checks below need one, so this case ends
    // here.
    if (!GetParam().notice) {
        EXPECT_TRUE(open.empty());
        return;
    }
    ASSERT_EQ(open.size(), 1u);
    const std::string text = open[0]->text(0);
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_FALSE(expectedFile.empty());
    EXPECT_NE(text.find(expectedFile), std::string::npos) << text;
    EXPECT_FALSE(store.recoveryNotice()) << "shown, so dismissed";
    ASSERT_TRUE(open[0]->ClickButton(0));
    Step();
    EXPECT_TRUE(OpenMessages().empty()) << "its button closes it";

    // The store stays installed between the two loads, so this shows that the dismissal outlasts
    // the menu scene that made it.
    LoadMenu();  // back in the menu later in the same run
    EXPECT_TRUE(OpenMessages().empty()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(
    Saves, MainMenuSaveNotice,
    ::testing::Values(NoticeCase{"Healthy", [](const fs::path& f) { return StoreFilePath(f); },
                                 false, ""},
                      NoticeCase{"Damaged",
                                 [](const fs::path& f) {
                                     // Plain text is not an SQLite database, so the store finds a
                                     // file it cannot read as one. The stream is a temporary,
                                     // closed at the end of this statement, so the bytes are
                                     // written before the path is returned.
                                     std::ofstream(StoreFilePath(f)) << "cds=35\n";
                                     return StoreFilePath(f);
                                 },
                                 true, "damaged"},
                      NoticeCase{"CannotBeOpened",
                                 [](const fs::path& f) {
                                     // SQLite cannot open a directory as a database file, so this
                                     // case gets past neither reading nor creating the save.
                                     fs::create_directory(
                                         StoreFilePath(f));  // a folder in its place
                                     return StoreFilePath(f);
                                 },
                                 true, "will not be kept"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww
