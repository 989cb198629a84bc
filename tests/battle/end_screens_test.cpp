// The end-of-battle screens: what the victory screen shows and counts, its
// stars, the double reward, the defeat's share, and that the wallet always
// gets exactly the figure the screen ends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/battle_stats.h"
#include "profile/user_data.h"
#include "support/battle_fixture.h"

namespace ww::test {
namespace {

using RCD = RemoteConfigDownloader;
using GOC = GameOverController;

// Long enough for the one-second delay, three stars and the two-second count.
constexpr float kWholeCountSeconds = 5.5f;

// The kill reward worked out apart from the game's single-precision code.
int KillDiamonds(int kills, int perEnemies, double power) {
    return int(std::floor(std::pow(double(kills / perEnemies), power)));
}

int ShownNumber(const Text* text) {
    const std::string& s = text->text;
    return std::stoi(s.rfind("+ ", 0) == 0 ? s.substr(2) : s);
}

class EndScreensTest : public BattleTest {
protected:
    int diamondsBefore = 0;

    void SetUp() override {
        BattleTest::SetUp();
        RCD::CoinsPerDiamonts = 35;
        RCD::DiamontsPerEnemies = 14;
        RCD::DiamontsPerEnemiesPowFactor = 1.25f;
        RCD::DiamontsPerEnemiesLostFactor = 0.4f;
    }

    GOC* end() const { return battle.battleEnd; }
    int credited() const { return GameCurrency::totalDiamonts - diamondsBefore; }

    void Win(int kills, int coins, int livesLeft = kVillageLifes) {
        StartPlaying();
        controller->enemiesKilled = kills;
        GameCurrency::totalCoins = coins;
        lives->currentLifes = livesLeft;
        diamondsBefore = GameCurrency::totalDiamonts;
        BattleStats::endScreenDiamonds = 0;
        controller->Victory();
    }
    void Lose(int kills) {
        StartPlaying();
        // Lives for the whole run: made once, then found again.
        if (!UserData::instance) GameObject::Create("Player data")->AddComponent<UserData>();
        controller->enemiesKilled = kills;
        diamondsBefore = GameCurrency::totalDiamonts;
        BattleStats::endScreenDiamonds = 0;
        lives->usedContinue = true;  // straight to the defeat screen
        controller->GameOver();
    }
    void FinishTheCount() {
        StepSeconds(kWholeCountSeconds);
        ASSERT_FALSE(end()->isCounting());
    }
};

TEST(BattleTime, ShowsMinutesAndSecondsWithoutTheHours) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {{0, "00:00"},    {7.9f, "00:07"}, {60, "01:00"}, {65 * 60 + 7, "05:07"},
                          {3599, "59:59"}, {3600, "00:00"}, {-3, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(GOC::FormatBattleTime(c.seconds), c.shown) << c.seconds << " s";
}

TEST_F(EndScreensTest, VictoryShowsTheBattleTimeTheKillDiamondsAndTheCoinsLeft) {
    StartPlaying();
    controller->timeCounter = 65 * 60 + 7;
    controller->enemiesKilled = 100;
    GameCurrency::totalCoins = 100;
    controller->Victory();
    EXPECT_EQ(hud.victoryTime->text, "05:07");
    // 100 kills / 14 = 7, 7 ^ 1.25 = 11.4.
    EXPECT_EQ(hud.victoryDiamonds->text, "+ 11");
    EXPECT_EQ(KillDiamonds(100, 14, 1.25), 11);
    EXPECT_EQ(hud.victoryCoins->text, "100");
    EXPECT_FALSE(hud.doubleRewards->interactable);
    EXPECT_FALSE(hud.victoryMainMenu->interactable);  // the count comes first
}

TEST_F(EndScreensTest, TheCountTurnsLeftOverCoinsIntoDiamondsAndCreditsThem) {
    Win(0, 100);  // 100 coins / 35 = 2 diamonds
    EXPECT_EQ(credited(), 0);
    StepSeconds(3.5f);  // stars shown, count half way
    EXPECT_TRUE(end()->isCounting());
    const int coinsMidway = ShownNumber(hud.victoryCoins);
    EXPECT_GT(coinsMidway, 0);
    EXPECT_LT(coinsMidway, 100);
    FinishTheCount();
    EXPECT_EQ(hud.victoryCoins->text, "0");
    EXPECT_EQ(hud.victoryDiamonds->text, "+ 2");
    EXPECT_EQ(credited(), 2);
    EXPECT_EQ(BattleStats::endScreenDiamonds, 2);
    EXPECT_TRUE(hud.victoryMainMenu->interactable);
    EXPECT_TRUE(hud.victoryRestart->interactable);
    EXPECT_FALSE(hud.coinsCountSound->isPlaying());
}

TEST_F(EndScreensTest, AFourStarRecordShowsTheThreeStarImagesAndTheCountGoesOn) {
    Win(14, 35, 12);  // 12 of 9 lives: 4 stars
    ASSERT_EQ(level->stars, 4);
    for (Image* star : hud.victoryStars) EXPECT_FALSE(star->gameObject()->activeSelf());
    FinishTheCount();
    for (Image* star : hud.victoryStars) EXPECT_TRUE(star->gameObject()->activeSelf());
    EXPECT_EQ(hud.starSound->playCount(), 3);
    EXPECT_EQ(BattleStats::victoryStars, 4);
    EXPECT_EQ(credited(), 1 + 1);
}

TEST_F(EndScreensTest, TheSecondVictoryOfARunWaitsForItsOwnStars) {
    Win(0, 70);
    FinishTheCount();
    ASSERT_TRUE(GOC::showedStars);

    Win(0, 70);         // a new battle scene in the same run
    StepSeconds(1.6f);  // past the delay, the second star not shown yet
    EXPECT_EQ(hud.victoryCoins->text, "70") << "the count started before the stars";
    EXPECT_FALSE(hud.victoryStars[2]->gameObject()->activeSelf());
    FinishTheCount();
    EXPECT_EQ(hud.victoryCoins->text, "0");
    EXPECT_EQ(credited(), 2);
}

TEST_F(EndScreensTest, DoublingWithAdsRemovedNeedsNoAdvertAndHappensOnce) {
    ads->RemoveAds();
    Win(100, 100);  // 11 + 2
    FinishTheCount();
    ASSERT_TRUE(hud.doubleRewards->interactable);
    EXPECT_TRUE(hud.doubleRewards->Click());
    EXPECT_EQ(ads->rewardedShows(), 0);
    EXPECT_EQ(credited(), 26);
    EXPECT_FALSE(hud.doubleRewards->interactable);
    StepSeconds(2.2f);
    EXPECT_EQ(hud.victoryDiamonds->text, "+ 26");

    EXPECT_FALSE(hud.doubleRewards->Click());
    end()->Button_DoubleRewardsClick();  // even when called directly
    end()->EarnDoubleReward();
    Step();
    EXPECT_EQ(credited(), 26);
    EXPECT_EQ(analytics->Count("Earned double rewards"), 1);
}

TEST_F(EndScreensTest, OnlyAnAdvertWatchedToTheEndDoubles) {
    ads->SetRewardedReady(true);
    Win(100, 100);
    FinishTheCount();
    ASSERT_TRUE(hud.doubleRewards->Click());
    ASSERT_TRUE(ads->isShowingRewarded());
    EXPECT_EQ(credited(), 13);  // nothing before the advert ends
    ads->FinishRewarded(RewardedResult::Skipped);
    Step();
    EXPECT_EQ(credited(), 13);
    EXPECT_FALSE(end()->hasDoubled);
    EXPECT_FALSE(GOC::viewedAds);

    ads->SetRewardedReady(true);
    ASSERT_TRUE(hud.doubleRewards->Click());
    ads->FinishRewarded(RewardedResult::Completed);
    Step();
    EXPECT_EQ(credited(), 26);
    EXPECT_TRUE(GOC::viewedAds);
    EXPECT_FALSE(hud.doubleRewards->interactable);
    EXPECT_FALSE(hud.doubleRewardsAttention->isVisible());
}

TEST_F(EndScreensTest, WithoutAReadyAdvertTheDoubleWaitsForOne) {
    Win(28, 0);
    const int loads = ads->rewardedLoads();
    EXPECT_GE(loads, 1);
    FinishTheCount();
    EXPECT_FALSE(hud.doubleRewards->interactable);
    ads->SetRewardedReady(true);
    Step(2);
    EXPECT_TRUE(hud.doubleRewards->interactable);
}

TEST_F(EndScreensTest, TheWalletGetsExactlyTheLastFigureShown) {
    enum class Double { No, AdsRemoved, Advert };
    struct Case {
        int kills, coins;
        Double doubling;
    };
    const Case cases[] = {{100, 100, Double::No},     {100, 100, Double::AdsRemoved},
                          {100, 100, Double::Advert}, {0, 0, Double::AdsRemoved},
                          {13, 34, Double::No},       {250, 999, Double::Advert}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kills << " kills, " << c.coins << " coins");
        Services::ResetToDefaults();
        SetUpServices(c.doubling == Double::AdsRemoved, false);
        ads->SetRewardedReady(c.doubling == Double::Advert);
        Win(c.kills, c.coins);
        FinishTheCount();
        const int base = KillDiamonds(c.kills, 14, 1.25) + c.coins / 35;
        if (c.doubling != Double::No) {
            end()->Button_DoubleRewardsClick();
            if (c.doubling == Double::Advert) ads->FinishRewarded(RewardedResult::Completed);
            StepSeconds(2.2f);
        }
        const int shown = ShownNumber(hud.victoryDiamonds);
        EXPECT_EQ(shown, c.doubling == Double::No ? base : 2 * base);
        EXPECT_EQ(credited(), shown);
        EXPECT_EQ(end()->creditedDiamonds(), shown);
        EXPECT_EQ(BattleStats::endScreenDiamonds, shown);
    }
}

TEST_F(EndScreensTest, LeavingBeforeTheCountEndsStillPaysTheWholeFigure) {
    ads->RemoveAds();
    Win(100, 100);
    StepSeconds(1.2f);
    ASSERT_TRUE(end()->isCounting());
    end()->EarnDoubleReward();  // taken before the count is over: applied after it
    EXPECT_EQ(credited(), 0);
    engine->scenes().LoadScene(kMainMenuScene);
    Step();
    EXPECT_EQ(credited(), 26);
    EXPECT_EQ(BattleStats::endScreenDiamonds, 26);
}

TEST_F(EndScreensTest, ADoubleTakenDuringTheCountIsShownAndPaidWhenItEnds) {
    ads->RemoveAds();
    Win(100, 100);
    StepSeconds(2);
    end()->EarnDoubleReward();
    FinishTheCount();
    StepSeconds(2.2f);
    EXPECT_EQ(hud.victoryDiamonds->text, "+ 26");
    EXPECT_EQ(credited(), 26);
}

TEST_F(EndScreensTest, DefeatPaysItsShareAtOnceAndCountsTheLoss) {
    Lose(100);  // 11 kill diamonds, 0.4 of them
    EXPECT_EQ(hud.defeatDiamonds->text, "+ 4");
    EXPECT_EQ(credited(), 4);
    EXPECT_EQ(BattleStats::endScreenDiamonds, 4);
    EXPECT_EQ(level->timesLost, 1);
    EXPECT_FALSE(LevelProgression::wonLastLevel);
    EXPECT_EQ(analytics->Count("Lost level Level 1"), 1);
    EXPECT_EQ(analytics->Count("Won level Level 1"), 0);
    ASSERT_NE(UserData::instance, nullptr);
    EXPECT_EQ(UserData::instance->matchesLost, 1);
    EXPECT_EQ(UserData::instance->enemiesKilled, 100);

    end()->BuildGameOverUI_Lost();  // built once, paid once
    end()->BuildGameOverUI_Victory();
    EXPECT_EQ(credited(), 4);
    EXPECT_EQ(level->timesLost, 1);
}

TEST_F(EndScreensTest, TheDefeatShareFollowsTheTunedFactor) {
    RCD::DiamontsPerEnemiesPowFactor = 1;  // kill diamonds = kills / 14
    struct Case {
        int kills;
        int tenths;  // the factor in tenths; the oracle stays in integers
    };
    const Case cases[] = {{140, 4}, {140, 7}, {140, 0}, {140, 10}, {140, 15}, {13, 4}, {280, 3}};
    for (const Case& c : cases) {
        RCD::DiamontsPerEnemiesLostFactor = float(c.tenths) / 10;
        const int killDiamonds = c.kills / 14;
        const int expected = killDiamonds * std::min(c.tenths, 10) / 10;
        EXPECT_EQ(GOC::GetDefeatDiamonts(c.kills), expected) << c.kills << " x0." << c.tenths;
        EXPECT_LE(GOC::GetDefeatDiamonts(c.kills), killDiamonds);
    }
}

}  // namespace
}  // namespace ww::test
