// The offer of free air strikes when the player has none, the stored count,
// and the inside test of the strike area.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "airstrike/air_strike_controller.h"
#include "battle/battle_stats.h"
#include "economy/currency_text.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/locale.h"
#include "platform/services/toast.h"
#include "profile/language_manager.h"
#include "profile/my_encriptation.h"
#include "support/battle_fixture.h"
#include "support/english_texts.h"

namespace ww::test {
namespace {

using ASC = AirStrikeController;
using GC = GameController;

// The offer's texts, each told apart from the others.
const char* const kTexts =
    "<text name=\"useairstrike\">Strike!</text>"
    "<text name=\"airstike2\">Watch for ?d strikes</text>"
    "<text name=\"airstike3\">Take ?d strikes</text>"
    "<text name=\"claimit\">Take them</text>"
    "<text name=\"watch\">Watch first</text>"
    "<text name=\"nothanks\">No thanks</text>"
    "<text name=\"adnotloaded\">No video yet</text>";

// Drives the offer through a running battle: OpenOffer() brings the player to the visible popup
// with no strike left, then each test presses a button and, where an advert is involved, ends it
// by hand through the fake ads service. The results are read from the static strike count, the
// controller's state and the screen flow's current node. OpenOffer() has to come first, since
// offer() has no popup to return before it.
class AirStrikeOfferTest : public BattleTest {
protected:
    RecordingToast* toast = nullptr;
    std::unique_ptr<EnglishTexts> texts;
    CurrencyText* display = nullptr;

    void SetUp() override {
        BattleTest::SetUp();
        toast = &Services::Install(std::make_unique<RecordingToast>());
        // A fixed English locale keeps the expected texts independent of the machine the test runs
        // on.
        Services::Install(std::make_unique<FixedLocale>("en_US.UTF-8"));
        texts = std::make_unique<EnglishTexts>("air_strike_offer", kTexts);
        // The number that replaces ?d in the texts and is added to the count, so the tests expect
        // "8 strikes" and, after one is spent, 7.
        RemoteConfigDownloader::AirstrikesPerAd = 8;
    }
    void TearDown() override {
        // The base takes the battle down first; the texts are released only after that.
        BattleTest::TearDown();
        texts.reset();
    }

    ASC* strike() const { return battle.airStrike; }
    // Reads through the battle's controller, so it must not be called once the battle scene is
    // gone. The scene-change test checks ASC::instance and the static count instead.
    Popup* offer() const { return strike()->offerPopup(); }

    // A battle whose player has no strike taps the air-strike button.
    void OpenOffer(bool adsRemoved) {
        // Decides which offer is built: with adverts removed the strikes are simply taken,
        // otherwise an advert has to be watched first.
        if (adsRemoved) ads->RemoveAds();
        StartPlaying();
        GameObject::Create("Language")->AddComponent<LanguageManager>();
        {
            BuildScope scope;
            GameObject* object = GameObject::Create("Air strikes");
            object->AddComponent<Text>();
            display = object->AddComponent<CurrencyText>();
            display->type = GameCurrency::AIRSTRIKES;
        }
        // Set after the battle has started, so nothing in the start can change it before the tap.
        // With a count above 0 the tap would have a strike to use and no reason to make an offer.
        ASC::totalAirstrikes = 0;
        // ASSERT macros return from the enclosing function without a value, so this helper has to
        // be void.
        ASSERT_TRUE(hud.airstrikeButton->Click());
        EXPECT_EQ(controller->state, GC::ON_MENU);
        EXPECT_EQ(offer(), nullptr);  // it comes 0.3 s later
        // The extra 0.05 s carries the clock safely past the delay: 0.35 s in all for an offer due
        // at 0.3 s.
        StepSeconds(ASC::kOfferDelaySeconds + 0.05f);
        ASSERT_NE(offer(), nullptr);
        ASSERT_TRUE(offer()->isVisible());
    }
};

// The path without an advert: the count goes from 0 to 8 and at once to 7, the popup closes and
// the strike's own screen takes over, all within the click.
TEST_F(AirStrikeOfferTest, WithAdsRemovedTheFirstButtonGivesTheStrikesAndStartsOne) {
    OpenOffer(true);
    EXPECT_EQ(offer()->templateName, "2 buttons");
    EXPECT_EQ(offer()->text(0), "Strike!");
    EXPECT_EQ(offer()->text(1), "Take 8 strikes");
    EXPECT_EQ(offer()->buttonText(0), "Take them");
    EXPECT_EQ(offer()->buttonText(1), "No thanks");
    EXPECT_EQ(offer()->image(0)->sprite, strike()->useAirstikeIcon);

    ASSERT_TRUE(offer()->ClickButton(0));
    // Eight given, one spent by the strike that starts at once.
    EXPECT_EQ(ASC::totalAirstrikes, 7);
    EXPECT_EQ(display->t->text, "7");
    // The strikes must come from the button itself, not from an advert shown behind it.
    EXPECT_EQ(ads->rewardedShows(), 0);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(controller->state, GC::PLAYING);
    EXPECT_EQ(flow->currentNode(), "Airstrike");
    EXPECT_EQ(BattleStats::airstrikesUsed, 1);
}

TEST_F(AirStrikeOfferTest, WithoutAReadyAdvertAToastSaysSoAndNothingIsGiven) {
    OpenOffer(false);
    EXPECT_EQ(offer()->text(1), "Watch for 8 strikes");
    EXPECT_EQ(offer()->buttonText(0), "Watch first");
    // Taken just before the click because adverts may already have been requested while the battle
    // started; only the difference counts.
    const int loads = ads->rewardedLoads();
    ASSERT_TRUE(offer()->ClickButton(0));
    EXPECT_EQ(toast->lastToast(), "No video yet");
    // The failed attempt also asks for a new advert, so that a later press can succeed.
    EXPECT_EQ(ads->rewardedLoads(), loads + 1);
    EXPECT_EQ(ASC::totalAirstrikes, 0);
    EXPECT_EQ(display->t->text, "0");
    // The offer stays open and the battle stays on the menu, leaving the player free to try again
    // or decline.
    ASSERT_NE(offer(), nullptr);
    EXPECT_TRUE(offer()->isVisible());
    EXPECT_EQ(controller->state, GC::ON_MENU);
}

TEST_F(AirStrikeOfferTest, AnAdvertWatchedToTheEndGivesTheStrikesOnce) {
    OpenOffer(false);
    // The advert becomes ready only after the offer is up, so readiness is looked at when the
    // button is pressed, not when the popup is built.
    ads->SetRewardedReady(true);
    ASSERT_TRUE(offer()->ClickButton(0));
    ASSERT_TRUE(ads->isShowingRewarded());
    // Showing the advert gives nothing yet; the reward waits for the Completed result.
    EXPECT_EQ(ASC::totalAirstrikes, 0);
    ads->FinishRewarded(RewardedResult::Completed);
    EXPECT_EQ(ASC::totalAirstrikes, 7);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(controller->state, GC::PLAYING);

    // A later advert (the continue offer's, say) gives no more strikes.
    ads->SetRewardedReady(true);
    // Shown directly through the ads service, not through the offer. If the offer were still
    // listening for a result, its 8 strikes would be added again to the 7.
    ASSERT_TRUE(ads->ShowRewarded());
    ads->FinishRewarded(RewardedResult::Completed);
    EXPECT_EQ(ASC::totalAirstrikes, 7);
}

TEST_F(AirStrikeOfferTest, ASkippedAdvertGivesNothingAndTheOfferStays) {
    OpenOffer(false);
    ads->SetRewardedReady(true);
    ASSERT_TRUE(offer()->ClickButton(0));
    ads->FinishRewarded(RewardedResult::Skipped);
    // One more frame, so that a reward or a closing popup that came late would be caught too.
    Step();
    EXPECT_EQ(ASC::totalAirstrikes, 0);
    ASSERT_NE(offer(), nullptr);
    EXPECT_TRUE(offer()->isVisible());
}

// Declining closes the popup and resumes play on the ordinary "Game" node, with no strike started.
TEST_F(AirStrikeOfferTest, NoThanksGoesBackToTheBattle) {
    OpenOffer(false);
    ASSERT_TRUE(offer()->ClickButton(1));
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(controller->state, GC::PLAYING);
    EXPECT_EQ(ASC::totalAirstrikes, 0);
    EXPECT_EQ(flow->currentNode(), "Game");
}

TEST_F(AirStrikeOfferTest, AnAdvertEndingAfterTheBattleSceneIsGoneGivesNothing) {
    OpenOffer(false);
    ads->SetRewardedReady(true);
    ASSERT_TRUE(offer()->ClickButton(0));
    // The battle scene is replaced while the advert is still showing, so its result arrives when
    // the controller that asked for it no longer exists.
    engine->scenes().LoadScene(kMainMenuScene);
    Step();
    ASSERT_EQ(ASC::instance, nullptr);
    ads->FinishRewarded(RewardedResult::Completed);
    Step();
    // The count is static and outlives the controller, so it can still be read here, and a reward
    // delivered late would show in it.
    EXPECT_EQ(ASC::totalAirstrikes, 0);
}

// ---- the stored count

class AirStrikeCountTest : public EngineTest {
protected:
    // Writes the count in the encrypted form that Load() reads, so the cases differ only in the
    // text behind the encryption.
    void Store(const std::string& text) {
        Services::store().SetString(ASC::airstrikePrefs, MyEncriptation::Encript(text));
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
};

// Tells two kinds of zero apart: "-4" is a valid number that is raised to 0 silently, while
// "12abc", "3.5" and " 4" are refused whole, with no leading digits kept, and give a warning.
TEST_F(AirStrikeCountTest, AStoredCountThatIsNotADecimalNumberReadsAsNoneAndIsReportedOnce) {
    struct Case {
        const char* stored;
        int count;
        bool reported;
    };
    const Case cases[] = {{"12", 12, false}, {"0", 0, false}, {"-4", 0, false}, {"12abc", 0, true},
                          {"3.5", 0, true},  {" 4", 0, true}, {"", 0, true},    {"many", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.stored << '"');
        Store(c.stored);
        // A fresh capture for each case, opened after the value is stored, so only warnings from
        // the two loads are counted.
        LogCapture log;
        ASC::Load();
        EXPECT_EQ(ASC::totalAirstrikes, c.count);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.reported ? 1 : 0);
        ASC::Load();  // the next battle
        EXPECT_EQ(ASC::totalAirstrikes, c.count);
        // The total is still 1 after the second load. Each bad value in the table gets its own
        // warning, so "once" holds per stored value and cannot rest on a single flag for the whole
        // run.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.reported ? 1 : 0);
    }
}

TEST_F(AirStrikeCountTest, NoStoredCountIsNone) {
    // A count left over from before makes sure that Load() really writes 0 and does not just leave
    // the static untouched.
    ASC::totalAirstrikes = 5;
    ASC::Load();
    EXPECT_EQ(ASC::totalAirstrikes, 0);
}

// ---- the strike area

TEST_F(AirStrikeCountTest, APointOnEdgeBCIsOutsideTheStrikeArea) {
    // B-C runs from (8, 2) to (2, 8): its points are exact in binary.
    ASC::triangules = {Triangule({0, 0, 0}, {8, 0, 2}, {2, 0, 8})};
    // The edge is the line x + z = 10, and 5 + 5 lies exactly on it; 4.9 + 4.9 = 9.8 falls short
    // of it and is inside.
    EXPECT_FALSE(ASC::IsPointOverStrikeArea({5, 0, 5}));
    EXPECT_FALSE(ASC::IsPointOverStrikeArea({8, 0, 2}));       // B itself
    EXPECT_TRUE(ASC::IsPointOverStrikeArea({4.9f, 3, 4.9f}));  // height does not matter
    EXPECT_TRUE(ASC::IsPointOverStrikeArea({0, 0, 0}));
    // A second triangle across B-C takes the edge in.
    ASC::triangules.push_back(Triangule({5, 0, 5}, {10, 0, 10}, {2, 0, 8}));
    // The point is corner A of the new triangle, and corner A counts as inside. One triangle that
    // holds the point is enough for the whole area.
    EXPECT_TRUE(ASC::IsPointOverStrikeArea({5, 0, 5}));
}

}  // namespace
}  // namespace ww::test
