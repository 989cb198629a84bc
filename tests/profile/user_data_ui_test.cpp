/*
 * Checks the statistics panel, which joins localised titles with the counts of the live statistics
 * object. The titles come from a small text table installed for the test and need a language
 * manager in the scene; the counts need a loaded statistics object. Each test leaves out or delays
 * one of these parts and reads the labels after a few frames.
 */
#include "profile/user_data_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "profile/language_resources.h"
#include "profile/my_encriptation.h"
#include "profile/user_data.h"
#include "support/engine_fixture.h"
#include "support/english_texts.h"

namespace ww {
namespace {

class UserDataUITest : public test::EngineTest {
protected:
    void SetUp() override {
        store = &Services::Install(std::make_unique<MemoryKeyValueStore>());
        texts.emplace("user_data_ui",
                      "<t name=\"mwon\">Won</t><t name=\"mlost\">Lost</t>"
                      "<t name=\"enemieskilled\">Killed</t>");
        // The language is stored before any manager is created, so the manager finds English and
        // the table above applies.
        store->SetString(LanguageManager::prefsKey, LanguageManager::kEnglish);
    }
    void TearDown() override {
        EngineTest::TearDown();
        texts.reset();
        LanguageResources::ForgetReports();
        Services::ResetToDefaults();
    }
    UserData_UI* CreatePanel() {
        GameObject* panel = GameObject::Create("Statistics");
        // Labels are made as children of the panel and named after what they show, so a test can
        // also look one up by name.
        auto label = [&](const char* name) { return Ref<Text>(UI::Create<Text>(name, panel)); };
        auto* ui = panel->AddComponent<UserData_UI>();
        ui->matchesWonText = label("Won");
        ui->matchesLostText = label("Lost");
        ui->enemiesKilledText = label("Killed");
        return ui;
    }
    void CreateLanguageManager() {
        GameObject::Create("Language")->AddComponent<LanguageManager>();
    }

    MemoryKeyValueStore* store = nullptr;
    std::optional<test::EnglishTexts> texts;
};

TEST_F(UserDataUITest, AFreshInstallShowsEachTitleWithZeroOnceLoaded) {
    CreateLanguageManager();
    GameObject::Create("User data")->AddComponent<UserData>();
    UserData_UI* ui = CreatePanel();
    Step(2);
    EXPECT_EQ(ui->matchesWonText->text, "Won: 0");
    EXPECT_EQ(ui->matchesLostText->text, "Lost: 0");
    EXPECT_EQ(ui->enemiesKilledText->text, "Killed: 0");
}

TEST_F(UserDataUITest, ThePanelShowsDashesUntilTheStatisticsAreLoaded) {
    store->SetString("userdata", MyEncriptation::Encript("2:5:140:"));
    CreateLanguageManager();
    UserData_UI* ui = CreatePanel();
    // Several frames pass without a statistics object: the panel must keep waiting with a dash,
    // not give up or show a misleading 0.
    Step(3);
    EXPECT_EQ(ui->matchesWonText->text, "Won: -");
    EXPECT_EQ(ui->matchesLostText->text, "Lost: -");
    EXPECT_EQ(ui->enemiesKilledText->text, "Killed: -");

    // The object is added after the panel has started, so the panel has to pick up the counts in a
    // later frame. The saved order is lost, won, killed, so 5 belongs to the won label and 2 to
    // the lost one.
    GameObject::Create("User data")->AddComponent<UserData>();
    Step(2);
    EXPECT_EQ(ui->matchesWonText->text, "Won: 5");
    EXPECT_EQ(ui->matchesLostText->text, "Lost: 2");
    EXPECT_EQ(ui->enemiesKilledText->text, "Killed: 140");
}

TEST_F(UserDataUITest, WithoutATextTableTheTitlesReadErro) {
    GameObject::Create("User data")->AddComponent<UserData>();
    UserData_UI* ui = CreatePanel();
    Step(2);
    // With no language manager the title lookup falls back to "Erro", yet the count is still
    // appended as usual.
    EXPECT_EQ(ui->matchesWonText->text, "Erro: 0");
}

TEST_F(UserDataUITest, AMissingLabelIsSkipped) {
    CreateLanguageManager();
    GameObject::Create("User data")->AddComponent<UserData>();
    UserData_UI* ui = CreatePanel();
    // The reference is cleared before the first frame, so the panel meets the missing label from
    // its start on. The text object itself stays in the scene.
    ui->matchesLostText = nullptr;
    Step(2);
    EXPECT_EQ(ui->matchesWonText->text, "Won: 0");
    // The unlinked label must stay unwritten, while the won label above is still filled in.
    EXPECT_EQ(UI::TextOf("Lost"), "");
}

}  // namespace
}  // namespace ww
