#include "profile/reset_all_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "levels/level_progression.h"
#include "platform/engine/engine.h"
#include "platform/services/ads.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "profile/language_resources.h"
#include "profile/my_encriptation.h"
#include "profile/user_data.h"
#include "support/engine_fixture.h"
#include "support/english_texts.h"

namespace ww {
namespace {

class ResetAllDataTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The fixture keeps plain pointers to the installed services, so they are good only until
        // TearDown puts the defaults back.
        store = &Services::Install(std::make_unique<MemoryKeyValueStore>());
        ads = &Services::Install(std::make_unique<FakeAds>());
        loading = &Services::Install(std::make_unique<HeadlessLoadingScreen>());
        texts.emplace(
            "reset_all_data",
            "<t name=\"yes\">Sure</t><t name=\"no\">Nope</t>"
            "<t name=\"warning\">Careful</t><t name=\"resetdata1\">Erase everything?</t>");

        // The main menu holds the reset button and the live text table.
        engine->scenes().Register("Main menu", [this] {
            // One load comes from SetUp, so a test that reloads the menu expects 2 and a test that
            // must not reload expects 1.
            ++mainMenuLoads;
            // The keeper outlives a scene load, so the second run of this builder finds it still
            // there and must not add another one.
            if (!LevelProgression::instance) CreateProgression();
            GameObject::Create("Language")->AddComponent<LanguageManager>();
            resetButton = GameObject::Create("Reset")->AddComponent<ResetAllData>();
        });
        // The language has to be in the store before the scene loads, because the language manager
        // is created by that load.
        store->SetString(LanguageManager::prefsKey, LanguageManager::kEnglish);
        engine->scenes().LoadScene("Main menu");
        Step();
    }
    void TearDown() override {
        // The engine's objects go first, while the text table and the services they may use still
        // exist; only then are those taken away.
        EngineTest::TearDown();
        texts.reset();
        LanguageResources::ForgetReports();
        Services::ResetToDefaults();
    }
    // The progression keeper with three levels, as the main menu holds it.
    static void CreateProgression() {
        auto* keeper = GameObject::Create("Progression")->AddComponent<LevelProgression>();
        for (int number = 1; number <= 3; ++number) {
            LevelInfoData data;
            data.levelNumber = number;
            keeper->levels.push_back(std::make_shared<LevelInfo>(data));
        }
    }
    // Saved data of a player well into the game.
    void FillStore() {
        // The encoded entries, the plain strings and the integers are mixed on purpose: the reset
        // has to delete every kind of key, not just the encoded ones.
        store->SetString("cds", MyEncriptation::Encript("500:"));
        store->SetString("userdata", MyEncriptation::Encript("2:5:140:"));
        store->SetString("airstrikes", MyEncriptation::Encript("3"));
        store->SetString("AIRSTRIKES", "true");
        store->SetString("audio", "True:False:");
        store->SetInt("vq", 3);
        store->SetInt("vibrate", 1);
    }
    void RunUntilLoaded() {
        // The limit of ten frames keeps a load that never ends from hanging the test; the
        // expectations after the call then fail instead.
        for (int i = 0; i < 10 && loading->isLoading(); ++i) Step();
    }

    MemoryKeyValueStore* store = nullptr;
    FakeAds* ads = nullptr;
    HeadlessLoadingScreen* loading = nullptr;
    std::optional<test::EnglishTexts> texts;
    Ref<ResetAllData> resetButton;
    int mainMenuLoads = 0;
};

TEST_F(ResetAllDataTest, TheWarningAsksWithLocalisedTextsAndButtons) {
    resetButton->ShowWarningPopUp();
    ASSERT_TRUE(resetButton->popup);
    Popup& popup = *resetButton->popup;
    EXPECT_EQ(popup.templateName, "2 buttons simplier");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.text(0), "Careful");
    EXPECT_EQ(popup.text(1), "Erase everything?");
    EXPECT_EQ(popup.buttonText(0), "Sure");
    EXPECT_EQ(popup.buttonText(1), "Nope");
}

TEST_F(ResetAllDataTest, NoClosesTheWarningAndKeepsEverything) {
    FillStore();
    // The size is compared with itself later, so the test does not depend on how many keys SetUp
    // and FillStore leave behind.
    std::size_t keys = store->size();
    resetButton->ShowWarningPopUp();
    // Button 0 is the yes button and button 1 the no button, in the order of their texts.
    ASSERT_TRUE(resetButton->popup->ClickButton(1));
    // The pop-up is not gone at the click itself; a second of frames gives it time to hide and be
    // destroyed, which empties the reference.
    StepSeconds(1);
    EXPECT_FALSE(resetButton->popup) << "a hidden pop-up goes away";
    EXPECT_EQ(store->size(), keys);
    EXPECT_FALSE(loading->isLoading());
    EXPECT_EQ(mainMenuLoads, 1);
}

TEST_F(ResetAllDataTest, YesDeletesEveryKeyFlushesAndReloadsTheMainMenu) {
    FillStore();
    int flushes = store->flushCount();
    resetButton->ShowWarningPopUp();
    ASSERT_TRUE(resetButton->popup->ClickButton(0));
    // No frame has run since the click, so the keys must be deleted within the click and not
    // during the reload, which could write some again.
    EXPECT_EQ(store->size(), 0u);
    EXPECT_GT(store->flushCount(), flushes);
    EXPECT_FALSE(ads->isAdsRemoved());
    EXPECT_EQ(loading->targetScene(), "Main menu");
    RunUntilLoaded();
    EXPECT_EQ(mainMenuLoads, 2);
    EXPECT_EQ(loading->loadsCompleted(), 1);
}

TEST_F(ResetAllDataTest, ARemovalOfAdsSurvivesTheReset) {
    FillStore();
    ads->RemoveAds();
    ASSERT_TRUE(ads->isAdsRemoved());
    resetButton->ResetAllDataEvent();
    EXPECT_TRUE(ads->isAdsRemoved());
    // The flag itself is a key in the same store, so a plain delete of everything would lose it;
    // the count of 1 shows that it alone is present after the reset.
    EXPECT_EQ(store->size(), 1u) << "only the ads flag is left";
    EXPECT_TRUE(store->HasKey(Ads::kAdsRemovedKey));
}

TEST_F(ResetAllDataTest, TheMatchStatisticsSurviveAResetAndAreWrittenBackAtTheNextSave) {
    FillStore();
    Ref<UserData> data(GameObject::Create("User data")->AddComponent<UserData>());
    // The counts are read from the store when the object starts, so this frame must pass before
    // the reset wipes the saved value.
    Step();
    ASSERT_EQ(data->matchesVictories, 5);

    resetButton->ResetAllDataEvent();
    RunUntilLoaded();
    ASSERT_TRUE(data) << "the statistics object outlives the reload";
    EXPECT_EQ(data->matchesLost, 2);
    EXPECT_EQ(data->matchesVictories, 5);
    EXPECT_EQ(data->enemiesKilled, 140);
    // The reload leaves the surviving object's counts unsaved, so the key stays absent until the
    // explicit save below writes 2, 5 and 140 back.
    EXPECT_FALSE(store->HasKey("userdata"));

    data->Save();
    EXPECT_EQ(MyEncriptation::Decript(store->GetString("userdata")), "2:5:140:");
}

TEST_F(ResetAllDataTest, TheLevelsStartOverWithOnlyLevelOneOpen) {
    LevelProgression* keeper = LevelProgression::instance;
    ASSERT_NE(keeper, nullptr);
    keeper->levels[0]->state = LevelInfo::SAFE;
    keeper->levels[0]->timesWon = 2;
    keeper->levels[0]->stars = 3;
    // Winning through the numbers 1 and 2 opens levels 2 and 3, so the check for level 3 below
    // proves there is something to lock again.
    keeper->UnlcokNextLevel(1);
    keeper->UnlcokNextLevel(2);
    keeper->SaveAllProgression();
    ASSERT_FALSE(keeper->IsLevelLocked(3));

    resetButton->ResetAllDataEvent();
    RunUntilLoaded();
    // The keeper must be the same object, reset in place; a fresh one would show starting values
    // without proving that the old ones were cleared.
    ASSERT_EQ(LevelProgression::instance, keeper);
    EXPECT_FALSE(keeper->IsLevelLocked(1));
    EXPECT_TRUE(keeper->IsLevelLocked(2));
    EXPECT_TRUE(keeper->IsLevelLocked(3));
    EXPECT_EQ(keeper->levels[0]->timesWon, 0);
    EXPECT_EQ(keeper->levels[0]->stars, 0);
    EXPECT_EQ(keeper->levels[0]->state, LevelInfo::UNDER_ATTACK);
}

TEST_F(ResetAllDataTest, TheWarningIsClosedWhenTheResetStarts) {
    resetButton->ShowWarningPopUp();
    // A second reference is taken before the click, so the pop-up can still be asked about its
    // visibility whatever happens to the button's own reference.
    Ref<Popup> popup = resetButton->popup;
    popup->ClickButton(0);
    EXPECT_FALSE(popup->isVisible());
}

}  // namespace
}  // namespace ww
