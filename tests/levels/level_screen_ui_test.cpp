/*
 * Builds a level screen from separate widgets, passes it hand-made LevelInfo records and checks
 * which texts, pictures and blocks it shows. BuildScreen creates the canvas and connects the
 * widgets, Record supplies the input, SetInfo fills the screen, and the Shown overloads read back
 * what is active. No keeper exists in these tests, so a record reaches the screen solely through
 * SetInfo.
 */
#include "levels/level_screen_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/game_currency.h"
#include "level_texts.h"
#include "levels/level_progression.h"
#include "platform/engine/game_object.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// SetUp puts the level texts and the wallet in place before the screen is built, so both are there
// when a test first calls SetInfo.
class LevelScreenUITest : public test::EngineTest {
protected:
    void SetUp() override {
        test::InstallLevelTexts();
        GameObject::Create("Wallet")->AddComponent<GameCurrency>();
        BuildScreen();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }

    template <typename T>
    T* Widget(const char* name) {
        // Parents the widget to the canvas, so canvas must be set first; BuildScreen creates it
        // before it asks for a widget.
        return GameObject::Create(name, &canvas->transform())->AddComponent<T>();
    }
    PriceDisplay* Display(const char* name) {
        auto* display = Widget<PriceDisplay>(name);
        // The amount is a child object of the display. Tests read the text from that child, but
        // check visibility on the display itself.
        display->costText = GameObject::Create(std::string(name) + " amount", &display->transform())
                                ->AddComponent<Text>();
        return display;
    }
    void BuildScreen() {
        canvas = GameObject::Create("Level screen");
        screen = canvas->AddComponent<LevelScreenUI>();
        screen->levelNameText = Widget<Text>("Name");
        screen->levelImage = Widget<Image>("Picture");
        for (int k = 0; k < 3; ++k) screen->startsImages.push_back(Widget<Image>("Star"));
        screen->diamondsRewardText = Display("Diamonds reward");
        screen->airstrikesRewardText = Display("Airstrikes reward");
        screen->rewardsUIobj = GameObject::Create("Rewards", &canvas->transform());
        screen->unlockNewFeatureObj = GameObject::Create("New feature", &canvas->transform());
        screen->statusInfoObj = GameObject::Create("Status", &canvas->transform());
        screen->timesWonText = Widget<Text>("Won");
        screen->timesLostText = Widget<Text>("Lost");
        screen->wavesText = Widget<Text>("Waves");
        screen->totalEnemiesText = Widget<Text>("Enemies");
    }
    // Wins are tied to stars: 2 wins with stars, 0 without, while losses stay at 5. A test that
    // needs a win without stars must set timesWon itself.
    LevelInfo Record(int stars) const {
        LevelInfo record;
        record.levelNumber = 3;
        record.image = "island3";
        record.stars = stars;
        record.timesWon = stars > 0 ? 2 : 0;
        record.timesLost = 5;
        record.totalWaves = 12;
        return record;
    }
    static bool Shown(const GameObject* object) { return object->activeSelf(); }
    template <typename T>
    static bool Shown(const Ref<T>& widget) {
        return widget->gameObject()->activeSelf();
    }
    // For a Ref<GameObject> this plain overload is preferred to the template, so the object is
    // asked directly instead of through gameObject().
    static bool Shown(const Ref<GameObject>& object) { return object->activeSelf(); }

    // Installed while the fixture is constructed, so the wallet created in SetUp already finds the
    // memory store.
    MemoryKeyValueStore& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    GameObject* canvas = nullptr;
    LevelScreenUI* screen = nullptr;
};

TEST_F(LevelScreenUITest, TheScreenShowsTheRecordsNameSizeResultsAndPicture) {
    LevelInfo record = Record(2);
    screen->SetInfo(record);
    EXPECT_EQ(LevelScreenUI::instance, screen);
    EXPECT_EQ(screen->levelNameText->text, "Millbrook");
    EXPECT_EQ(screen->wavesText->text, "Waves: 12");
    EXPECT_EQ(screen->totalEnemiesText->text,
              "Enemies: " + std::to_string(record.GetTotalEnemies()));
    EXPECT_EQ(screen->timesWonText->text, "2 wins");
    EXPECT_EQ(screen->timesLostText->text, "5 losses");
    EXPECT_EQ(screen->levelImage->sprite, "island3");
}

TEST_F(LevelScreenUITest, StarsRewardsAndResultsFollowTheStarsWon) {
    struct Case {
        int stars;
        bool hideRewards, hideStatusInfo;
        int starsShown;
        bool rewards, status, results;
    };
    // With the hide flags on, rewards show at 0 stars, and the status block and results show from
    // 1 star. Five stars light 3 images because the screen has three. In the last two rows the
    // flags are off and the columns give just the opposite of the starting state: rewards is true,
    // so the block starts hidden and must still be hidden afterwards.
    const Case cases[] = {
        {0, true, true, 0, true, false, false},  {1, true, true, 1, false, true, true},
        {3, true, true, 3, false, true, true},   {5, true, true, 3, false, true, true},
        {0, false, false, 0, true, true, false}, {2, false, false, 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.stars));
        // Every block starts in the opposite state, so each one is really set.
        screen->rewardsUIobj->SetActive(!c.rewards);
        screen->statusInfoObj->SetActive(!c.status);
        screen->hideRewards = c.hideRewards;
        screen->hideStatusInfo = c.hideStatusInfo;
        screen->SetInfo(Record(c.stars));
        int shown = 0;
        for (auto& star : screen->startsImages) shown += Shown(star) ? 1 : 0;
        EXPECT_EQ(shown, c.starsShown);
        // The count alone would accept the wrong images; this requires the lit stars to be the
        // first ones in the list.
        for (int k = 0; k < c.starsShown; ++k) EXPECT_TRUE(Shown(screen->startsImages[k])) << k;
        // A block whose hide flag is off is left as it was.
        EXPECT_EQ(Shown(screen->rewardsUIobj), c.hideRewards ? c.rewards : !c.rewards);
        EXPECT_EQ(Shown(screen->statusInfoObj), c.hideStatusInfo ? c.status : !c.status);
        EXPECT_EQ(Shown(screen->timesWonText), c.results);
        EXPECT_EQ(Shown(screen->timesLostText), c.results);
    }
}

TEST_F(LevelScreenUITest, RewardDisplaysShowTheirRewardWithItsNameOrHide) {
    LevelInfo record = Record(0);
    record.currencyRewards = {Price(GameCurrency::DIAMONTS, 40)};
    record.unlockNewFeature = true;
    screen->SetInfo(record);
    EXPECT_TRUE(Shown(screen->diamondsRewardText));
    EXPECT_EQ(screen->diamondsRewardText->costText->text, "40 diamonds");
    EXPECT_FALSE(Shown(screen->airstrikesRewardText));
    EXPECT_TRUE(Shown(screen->unlockNewFeatureObj));

    // The same screen gets the opposite reward, so each display has to change from its earlier
    // state: diamonds must now hide and airstrikes come back. A display that is merely never
    // hidden, or never shown again, would fail.
    record.currencyRewards = {Price(GameCurrency::AIRSTRIKES, 2)};
    record.unlockNewFeature = false;
    screen->SetInfo(record);
    EXPECT_FALSE(Shown(screen->diamondsRewardText));
    EXPECT_TRUE(Shown(screen->airstrikesRewardText));
    EXPECT_EQ(screen->airstrikesRewardText->costText->text, "2 strikes");
    EXPECT_FALSE(Shown(screen->unlockNewFeatureObj));
}

// The record is SAFE and has one win but 0 stars. The blocks must follow the stars: rewards stay
// visible, and the status block stays hidden.
TEST_F(LevelScreenUITest, ALevelWonWithoutStarsStillShowsItsRewards) {
    LevelInfo record = Record(0);
    record.state = LevelInfo::SAFE;
    record.timesWon = 1;
    screen->SetInfo(record);
    EXPECT_TRUE(Shown(screen->rewardsUIobj));
    EXPECT_FALSE(Shown(screen->statusInfoObj));
}

TEST_F(LevelScreenUITest, MissingWidgetsAreSkippedAndTheSelectedLevelCanBeShown) {
    // Empties the screen's references to a text, a display and a block, one of each kind, so
    // SetInfo has to test each kind before using it.
    screen->levelNameText.reset();
    screen->diamondsRewardText.reset();
    screen->rewardsUIobj.reset();
    screen->SetInfo(Record(1));  // no crash, the rest is filled
    EXPECT_EQ(screen->wavesText->text, "Waves: 12");

    screen->SetCurrrentLevelInfo();  // no keeper: nothing to show, nothing changes
    // The losses still come from the SetInfo call above, which shows that the call without a
    // keeper left the screen as it was.
    EXPECT_EQ(screen->timesLostText->text, "5 losses");
}

}  // namespace
}  // namespace ww
