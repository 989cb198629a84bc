// Losing, continuing, winning, leaving and restarting a battle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/pos_battle_popup.h"
#include "profile/language_manager.h"
#include "profile/user_data.h"
#include "support/battle_fixture.h"
#include "units/enemy.h"

namespace ww::test {
namespace {

using GC = GameController;

// Adds nothing to the battle fixture but a suite name of its own, and serves as the base for the
// victory tests below.
class BattleEndTest : public BattleTest {};

TEST_F(BattleEndTest, FirstLossOffersTheContinueInsteadOfTheDefeatScreen) {
    StartPlaying();
    music->Play();
    controller->GameOver();
    EXPECT_EQ(controller->state, GC::GAME_OVER);
    EXPECT_FALSE(GC::CanUpdate());
    EXPECT_EQ(looseSound->playCount(), 1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(flow->currentNode(), "Game");  // the continue offer comes first

    controller->GameOver();  // a second call changes nothing
    EXPECT_EQ(looseSound->playCount(), 1);
}

TEST_F(BattleEndTest, ALossAfterTheContinueGoesStraightToTheDefeatScreen) {
    StartPlaying();
    controller->GameOver();
    // Set by hand because no advert is played here. The flag marks the offer as spent, which is
    // why the next GameOver goes to the defeat screen instead of staying on "Game".
    lives->usedContinue = true;  // the player took the offer
    controller->ContinueGameAfterAd();
    EXPECT_EQ(controller->state, GC::PLAYING);
    EXPECT_EQ(flow->currentNode(), "Game");
    EXPECT_TRUE(music->isPlaying());

    controller->GameOver();
    EXPECT_EQ(controller->state, GC::GAME_OVER);
    EXPECT_EQ(flow->currentNode(), "Game over");
    // Each loss plays the sound once, whichever screen follows it: one from the first GameOver and
    // one from the second.
    EXPECT_EQ(looseSound->playCount(), 2);
}

// Which enemies the continue removes: tests/units/enemy_test.cpp.

class VictoryTest : public BattleEndTest {
protected:
    // Null until WinWith has run; it is the shared UserData instance and is not owned here.
    UserData* data = nullptr;

    // Plays one whole battle up to its victory. StartPlaying reloads the scene, so the controller
    // and lives below are new on each call, while level is the same object throughout and has to
    // be put back by hand.
    void WinWith(int livesLeft, int timesWonBefore) {
        StartPlaying();
        // Both live for the whole run: made once, then found again.
        if (!UserData::instance) GameObject::Create("Player data")->AddComponent<UserData>();
        if (!PosBattlePopup::instance)
            GameObject::Create("After battle")->AddComponent<PosBattlePopup>();
        // Gives the objects just created a frame to start before the instance is read and the
        // battle is won.
        Step();
        data = UserData::instance;
        level->timesWon = timesWonBefore;
        // An earlier call in the same test leaves the level SAFE, so the state is set again before
        // the next win.
        level->state = LevelInfo::UNDER_ATTACK;
        lives->currentLifes = livesLeft;
        controller->enemiesKilled = 23;
        // Moves the time scale away from 1 so that finding 1 after the victory proves it was
        // reset. The music is started for the same reason: its stopping can then be seen.
        controller->ChangeSpeed();  // 2.0x
        music->Play();
        controller->Victory();
    }
};

TEST_F(VictoryTest, VictoryRecordsTheWinOnce) {
    WinWith(4, 2);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(flow->currentNode(), "You won");
    EXPECT_EQ(controller->state, GC::GAME_OVER);
    EXPECT_EQ(level->state, LevelInfo::SAFE);
    // Two wins before this battle plus this one.
    EXPECT_EQ(level->timesWon, 3);
    EXPECT_TRUE(LevelProgression::wonLastLevel);
    EXPECT_EQ(winSound->playCount(), 1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(analytics->Count("Won level Level 1"), 1);
    EXPECT_EQ(data->matchesVictories, 1);
    EXPECT_EQ(data->enemiesKilled, 23);

    controller->Victory();  // the battle is over: nothing is counted twice
    EXPECT_EQ(level->timesWon, 3);
    EXPECT_EQ(data->matchesVictories, 1);
    EXPECT_EQ(winSound->playCount(), 1);
    EXPECT_EQ(analytics->Count("Won level Level 1"), 1);
}

TEST_F(VictoryTest, StarsFollowTheLivesLeft) {
    // Three full battles in one test, with 1, 4 and 9 lives left. The stars on the level must
    // follow the latest battle each time.
    for (int livesLeft : {1, 4, kVillageLifes}) {
        WinWith(livesLeft, 0);
        EXPECT_EQ(level->stars, level->GetStars(livesLeft)) << livesLeft << " lives";
    }
    // The lives matter: a narrow win earns fewer stars than a clean one.
    EXPECT_LT(level->GetStars(1), level->GetStars(kVillageLifes));
}

// Victory itself raises timesWon, so the order inside it matters. On a first win the count goes
// from 0 to 1, and a message given the 1 would take it for a repeat and pay nothing.
TEST_F(VictoryTest, TheAfterBattleMessageGetsTheWinCountFromBeforeTheVictory) {
    // A first win pays diamonds back in the main menu; later wins do not.
    WinWith(kVillageLifes, 0);
    EXPECT_EQ(PosBattlePopup::diamontsRewards, level->GetDiamontsRewards());
    EXPECT_GT(PosBattlePopup::diamontsRewards, 0);
    // The reward is static and still holds the first win's amount, so it is cleared to show that
    // the second win adds none.
    PosBattlePopup::diamontsRewards = 0;
    WinWith(kVillageLifes, 1);
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 0);
}

// ---- leaving and restarting

TEST_F(BattleEndTest, LeavingShowsTheAdvertSceneOnlyAfterALongBattleWithAReadyAdvert) {
    struct Case {
        bool adsRemoved;
        float seconds;
        bool viewedAds;
        bool interstitialReady;
        const char* scene;
    };
    // The first row meets every condition and each other row breaks just one. The fixture sets the
    // minimum time to 60 seconds, so 61 is long enough and 59 is not.
    const Case cases[] = {
        {false, 61, false, true, "Ad Scene"},   {false, 59, false, true, "Main menu"},
        {true, 61, false, true, "Main menu"},   {false, 61, true, true, "Main menu"},
        {false, 61, false, false, "Main menu"},
    };
    for (const Case& c : cases) {
        // Each case needs new services because removed ads and a ready interstitial are states of
        // the fake. This also replaces the loading screen, so no case sees the load started by the
        // one before.
        Services::ResetToDefaults();
        SetUpServices(c.adsRemoved, c.interstitialReady);
        GameOverController::viewedAds = c.viewedAds;
        StartPlaying();
        // Set after StartPlaying, since loading the scene makes a new controller.
        controller->timeCounter = c.seconds;
        controller->GoToMainMenu();
        bool direct = std::string(c.scene) == "Ad Scene";
        // The advert scene loads at once; the menu goes through the loading screen.
        EXPECT_EQ(loading->isLoading(), !direct) << c.scene << " after " << c.seconds << " s";
        Step(loading->framesToLoad() + 2);
        EXPECT_EQ(engine->scenes().activeSceneName(), c.scene) << c.seconds << " s";
    }
}

TEST_F(BattleEndTest, MainMenuPopupAsksFirstAndLeavesOnYes) {
    StartPlaying();
    controller->ShowMainMenuPopup();
    // A plain pointer for the checks below. It must not be used once a button is clicked, because
    // the controller lets go of the popup; the second popup is therefore reached through the
    // controller.
    Popup* popup = controller->popup.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->templateName, "2 buttons simplier");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(0), LanguageManager::GetText("mainmenu"));
    EXPECT_EQ(popup->text(1), LanguageManager::GetText("mainmenusure"));
    EXPECT_EQ(popup->buttonText(0), LanguageManager::GetText("yes"));
    EXPECT_EQ(popup->buttonText(1), LanguageManager::GetText("no"));

    ASSERT_TRUE(popup->ClickButton(1));  // no
    EXPECT_FALSE(controller->popup);
    EXPECT_FALSE(loading->isLoading());

    controller->ShowMainMenuPopup();
    ASSERT_TRUE(controller->popup->ClickButton(0));  // yes
    EXPECT_EQ(loading->targetScene(), "Main menu");
    Step(loading->framesToLoad() + 2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main menu");
}

TEST_F(BattleEndTest, RestartReloadsTheBattleSceneThroughTheLoadingScreen) {
    StartPlaying();
    controller->ShowRestartPopup();
    ASSERT_TRUE(controller->popup);
    EXPECT_EQ(controller->popup->text(0), LanguageManager::GetText("restart"));
    EXPECT_EQ(controller->popup->text(1), LanguageManager::GetText("restartsure"));
    ASSERT_TRUE(controller->popup->ClickButton(0));
    EXPECT_EQ(loading->targetScene(), "Level 1");
    Step(loading->framesToLoad() + 2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Level 1");
    EXPECT_EQ(controller->state, GC::PRE_PLAYING);  // a fresh battle
    // One for the load in StartPlaying and one for the reload. The new battle is still before
    // StartBattle, so the event goes with loading the level and not with leaving the panel.
    EXPECT_EQ(analytics->Count("Started level Level 1"), 2);
}

}  // namespace
}  // namespace ww::test
