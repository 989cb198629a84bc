// The continue offer after a lost battle: when it comes, what its buttons
// read and do, the advert it may ask for, and that it comes once a battle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/locale.h"
#include "platform/services/toast.h"
#include "profile/language_manager.h"
#include "profile/language_reader.h"
#include "profile/language_resources.h"
#include "support/battle_fixture.h"
#include "support/english_texts.h"

namespace ww::test {
namespace {

using GC = GameController;
using VLC = VillageLifesController;

// The offer's texts in a table of the test's own, so that each label can be
// told apart from the others.
const char* const kTexts =
    "<text name=\"continue\">Go on?</text>"
    "<text name=\"continue2\">Lives back?</text>"
    "<text name=\"useContinue\">Take it</text>"
    "<text name=\"watch\">Watch first</text>"
    "<text name=\"nothanks\">No thanks</text>"
    "<text name=\"adnotloaded\">No video yet</text>";

class ContinueOfferTest : public BattleTest {
protected:
    RecordingToast* toast = nullptr;
    std::unique_ptr<EnglishTexts> texts;
    LogCapture log;

    void SetUp() override {
        BattleTest::SetUp();
        toast = &Services::Install(std::make_unique<RecordingToast>());
        Services::Install(std::make_unique<FixedLocale>("en_US.UTF-8"));
        texts = std::make_unique<EnglishTexts>("continue_offer", kTexts);
    }
    void TearDown() override {
        BattleTest::TearDown();
        texts.reset();
    }

    // A battle that has just lost its last life.
    void Lose(bool adsRemoved = false) {
        if (adsRemoved) ads->RemoveAds();
        StartPlaying();
        analytics->Clear();
        GameObject::Create("Language")->AddComponent<LanguageManager>();
        lives->SetLifes(1);
        lives->LostOneLife();
        ASSERT_EQ(controller->state, GC::GAME_OVER);
    }
    // Lost, with the offer on screen.
    void LoseAndWaitForTheOffer(bool adsRemoved = false) {
        Lose(adsRemoved);
        StepSeconds(VLC::kContinueDelaySeconds + 0.1f);
        ASSERT_NE(offer(), nullptr);
    }
    Popup* offer() const { return lives->continuePopup.get(); }
};

TEST_F(ContinueOfferTest, TheOfferComesAfterEightTenthsOfASecondOfGameTime) {
    struct Case {
        int speedIndex;
        float realSeconds;
    };
    for (const Case& c : {Case{1, 0.8f}, Case{2, 0.4f}, Case{0, 1.6f}}) {
        SCOPED_TRACE(testing::Message() << "speed index " << c.speedIndex);
        Lose();
        controller->SetTimeScale(c.speedIndex);
        StepSeconds(c.realSeconds - 0.05f);
        EXPECT_EQ(offer(), nullptr);
        EXPECT_EQ(controller->state, GC::GAME_OVER);
        StepSeconds(0.1f);
        ASSERT_NE(offer(), nullptr);
        EXPECT_EQ(controller->state, GC::ON_MENU);
        EXPECT_TRUE(offer()->isVisible());
        EXPECT_EQ(offer()->templateName, "2 buttons");
        EXPECT_EQ(offer()->text(0), "Go on?");
        EXPECT_EQ(offer()->text(1), "Lives back?");
        EXPECT_EQ(analytics->Count("Showed popup continue"), 1);
    }
}

TEST_F(ContinueOfferTest, TheFirstButtonReadsUseContinueOnlyWhenAdvertsWereBoughtAway) {
    for (bool adsRemoved : {false, true}) {
        SCOPED_TRACE(adsRemoved ? "ads removed" : "with ads");
        LoseAndWaitForTheOffer(adsRemoved);
        EXPECT_EQ(offer()->buttonText(0), adsRemoved ? "Take it" : "Watch first");
        EXPECT_EQ(offer()->buttonText(1), "No thanks");
    }
}

TEST_F(ContinueOfferTest, TakingTheOfferGivesExactlyFiveLivesAndAHundredCoins) {
    struct Case {
        int levelLifes;
        bool adsRemoved;
    };
    // Bought away stays bought: those cases come last.
    for (const Case& c : {Case{3, false}, Case{20, false}, Case{9, true}, Case{5, true}}) {
        SCOPED_TRACE(testing::Message() << c.levelLifes << " lives, ads removed " << c.adsRemoved);
        level->villageLifes = c.levelLifes;
        LoseAndWaitForTheOffer(c.adsRemoved);
        const int coins = GameCurrency::totalCoins;
        const int shows = ads->rewardedShows();
        const std::size_t listeners = ads->rewardedCompleted.SubscriberCount();
        ads->SetRewardedReady(true);

        ASSERT_TRUE(offer()->ClickButton(0));
        if (!c.adsRemoved) {
            EXPECT_EQ(ads->rewardedShows(), shows + 1);
            EXPECT_EQ(analytics->Count("Viewed ad continue"), 1);
            EXPECT_FALSE(lives->usedContinue) << "only the finished advert continues";
            ASSERT_TRUE(ads->FinishRewarded(RewardedResult::Completed));
        } else {
            EXPECT_EQ(ads->rewardedShows(), shows) << "no advert once they are bought away";
        }
        EXPECT_TRUE(lives->usedContinue);
        EXPECT_EQ(lives->currentLifes, 5);
        EXPECT_EQ(GameCurrency::totalCoins, coins + 100);
        EXPECT_EQ(controller->state, GC::PLAYING);
        EXPECT_EQ(flow->currentNode(), "Game");
        EXPECT_EQ(ads->rewardedCompleted.SubscriberCount(), listeners) << "the listener went";
        Step();
        EXPECT_EQ(offer(), nullptr);
    }
}

TEST_F(ContinueOfferTest, TheContinueIsOfferedOncePerBattle) {
    LoseAndWaitForTheOffer(true);
    ASSERT_TRUE(offer()->ClickButton(0));
    ASSERT_EQ(lives->currentLifes, 5);
    const int coins = GameCurrency::totalCoins;
    for (int i = 0; i < 5; ++i) lives->LostOneLife();
    EXPECT_EQ(flow->currentNode(), "Game over");
    StepSeconds(2);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(analytics->Count("Showed popup continue"), 1);

    // Even asked again, the offer goes straight to the defeat screen.
    flow->GoToNode("Game");
    controller->StartCoroutine(lives->ShowContinuePanel());
    EXPECT_EQ(flow->currentNode(), "Game over");
    StepSeconds(2);
    EXPECT_EQ(offer(), nullptr);
    lives->UseContinue();
    EXPECT_EQ(GameCurrency::totalCoins, coins) << "nothing is paid twice";
}

TEST_F(ContinueOfferTest, WithoutAReadyAdvertAToastSaysSoAndTheOfferStays) {
    LoseAndWaitForTheOffer();
    ASSERT_TRUE(offer()->ClickButton(0));
    EXPECT_EQ(toast->lastToast(), "No video yet");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "rewarded"));
    EXPECT_EQ(ads->rewardedShows(), 0);
    EXPECT_EQ(analytics->Count("Viewed ad continue"), 0);
    Step();
    ASSERT_NE(offer(), nullptr);
    EXPECT_TRUE(offer()->isVisible());
    EXPECT_EQ(controller->state, GC::ON_MENU);
    EXPECT_EQ(lives->currentLifes, 0);

    ASSERT_TRUE(offer()->ClickButton(1));  // no thanks
    EXPECT_EQ(flow->currentNode(), "Game over");
    EXPECT_FALSE(lives->usedContinue);
    Step();
    EXPECT_EQ(offer(), nullptr);
}

TEST_F(ContinueOfferTest, OnlyAnAdvertWatchedToTheEndWhileTheOfferIsOpenContinues) {
    LoseAndWaitForTheOffer();
    ads->SetRewardedReady(true);
    ASSERT_TRUE(offer()->ClickButton(0));
    ASSERT_TRUE(ads->FinishRewarded(RewardedResult::Skipped));
    Step();
    ASSERT_NE(offer(), nullptr) << "a skipped advert leaves the offer open";
    EXPECT_EQ(lives->currentLifes, 0);
    EXPECT_FALSE(lives->usedContinue);

    ASSERT_TRUE(offer()->ClickButton(1));
    ASSERT_EQ(flow->currentNode(), "Game over");
    // A later advert, watched for another reward, does not bring the battle back.
    ads->SetRewardedReady(true);
    ASSERT_TRUE(ads->ShowRewarded());
    ASSERT_TRUE(ads->FinishRewarded(RewardedResult::Completed));
    EXPECT_FALSE(lives->usedContinue);
    EXPECT_EQ(lives->currentLifes, 0);
    EXPECT_EQ(flow->currentNode(), "Game over");
}

TEST(ContinueOfferTexts, BothShippedLanguagesHaveTheOffersTexts) {
    LanguageResources::SetDirectory({});
    for (const auto& [resource, block] :
         {std::pair{"Lang/ENG", "English"}, std::pair{"Lang/PT", "Portuguese"}}) {
        auto text = LanguageResources::Load(resource);
        ASSERT_TRUE(text) << resource;
        LanguageReader table(*text, block);
        for (const char* key :
             {"continue", "continue2", "useContinue", "watch", "nothanks", "adnotloaded"}) {
            EXPECT_TRUE(table.HasKey(key)) << resource << ": " << key;
            EXPECT_FALSE(table.getString(key).empty()) << resource << ": " << key;
        }
    }
}

}  // namespace
}  // namespace ww::test
