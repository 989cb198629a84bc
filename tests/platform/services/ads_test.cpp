/*
 * Checks two ad services: FakeAds, where the test decides when an ad is ready and how it ends, and
 * SimulatedAds, which ends a shown ad by itself at the next frame. AdReports writes both the show
 * callbacks and the service's events into one list, so their order relative to each other can be
 * compared. Services are installed in the shared Services registry and used through the returned
 * reference, so whatever subscribes to one must be gone before it is replaced or reset. The
 * purchase that removes ads is kept in the key-value store, which the fake's fixture installs
 * before the ad service.
 */
#include "platform/services/ads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Everything an ad service reported, in the order it was reported.
struct AdReports {
    // The subscribed handlers hold a pointer to this object, so it has to stay at the same address
    // for as long as the subscriptions live.
    explicit AdReports(Ads& ads)
        : completed(ads.rewardedCompleted, Recorder("rewarded completed")),
          skipped(ads.rewardedSkipped, Recorder("rewarded skipped")),
          interstitial(ads.interstitialCompleted, Recorder("interstitial completed")),
          removed(ads.adsRemoved, [this] { lines.push_back("ads removed"); }) {}

    // Builds a handler that adds lines such as "rewarded completed simulated/rewarded". The label
    // is copied into the handler, because the parameter is gone once this method returns.
    std::function<void(const std::string&, const std::string&)> Recorder(std::string what) {
        return [this, what](const std::string& network, const std::string& placement) {
            lines.push_back(what + " " + network + "/" + placement);
        };
    }
    // Writes to the same list as the event handlers, which is what makes callback-before-event
    // order visible.
    std::function<void(RewardedResult)> RewardedCallback() {
        return [this](RewardedResult r) {
            lines.push_back(r == RewardedResult::Completed ? "callback completed"
                                                           : "callback skipped");
        };
    }
    std::function<void()> ClosedCallback() {
        return [this] { lines.push_back("callback closed"); };
    }

    // Declared before the subscriptions, so it exists before a handler can run and is destroyed
    // after they have ended.
    std::vector<std::string> lines;
    Subscription<const std::string&, const std::string&> completed, skipped, interstitial;
    Subscription<> removed;
};

using Lines = std::vector<std::string>;

class ServicesTest : public ::testing::Test {
protected:
    // Installed services outlive the fixture object, so without this the next test would start
    // with this one's services.
    void TearDown() override { Services::ResetToDefaults(); }
};

// ---------------------------------------------------------------- the fake

class FakeAdsTest : public ServicesTest {
protected:
    // The reports subscribe to the installed service, so they go before it does.
    void TearDown() override {
        reportsHolder.reset();
        ServicesTest::TearDown();
    }
    // Member order matters: the store goes in first, then the ad service, then the reports that
    // subscribe to it. Install takes ownership and the references only point at the installed
    // objects.
    MemoryKeyValueStore& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    FakeAds& ads = Services::Install(std::make_unique<FakeAds>());
    // Built in place inside the optional because the handlers hold its address. The optional also
    // lets a test or TearDown end the subscriptions early.
    std::optional<AdReports> reportsHolder{std::in_place, ads};
    // This reference is dead once the holder has been reset, so a test that resets it must not
    // read the reports afterwards.
    AdReports& reports = *reportsHolder;
    LogCapture log;
};

struct RewardedCase {
    RewardedResult result;
    Lines expected;
};

// Takes the parameter interface on its own, because TestWithParam would bring in a second Test
// base beside the one from FakeAdsTest.
class FakeAdsRewarded : public FakeAdsTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(FakeAdsRewarded, TheEndIsReportedOnceCallbackFirst) {
    ads.SetRewardedReady(true);
    ASSERT_TRUE(ads.ShowRewarded(reports.RewardedCallback()));
    EXPECT_TRUE(ads.isShowingRewarded());
    EXPECT_FALSE(ads.IsRewardedReady()) << "a shown ad is used up";
    EXPECT_TRUE(reports.lines.empty());

    EXPECT_TRUE(ads.FinishRewarded(GetParam().result));
    EXPECT_FALSE(ads.isShowingRewarded());
    // The ad has already ended, so both results are refused; the exact comparison of lines below
    // shows that neither call added a report.
    EXPECT_FALSE(ads.FinishRewarded(RewardedResult::Completed));
    EXPECT_FALSE(ads.FinishRewarded(RewardedResult::Skipped));
    EXPECT_EQ(reports.lines, GetParam().expected);
    EXPECT_EQ(ads.rewardedShows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, FakeAdsRewarded,
    ::testing::Values(RewardedCase{RewardedResult::Completed,
                                   {"callback completed", "rewarded completed simulated/rewarded"}},
                      RewardedCase{RewardedResult::Skipped,
                                   {"callback skipped", "rewarded skipped simulated/rewarded"}}));

TEST_F(FakeAdsTest, NothingIsReadyUntilALoadFills) {
    EXPECT_FALSE(ads.IsRewardedReady());
    EXPECT_FALSE(ads.IsInterstitialReady());
    // With filling off, a load is only counted and makes nothing ready. It still contributes to
    // the totals of 2 checked at the end.
    ads.LoadRewarded();
    ads.LoadInterstitial();
    EXPECT_FALSE(ads.IsRewardedReady());
    EXPECT_FALSE(ads.IsInterstitialReady());

    ads.SetLoadsFill(true);
    ads.LoadRewarded();
    ads.LoadInterstitial();
    EXPECT_TRUE(ads.IsRewardedReady());
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_EQ(ads.rewardedLoads(), 2);
    EXPECT_EQ(ads.interstitialLoads(), 2);
}

TEST_F(FakeAdsTest, ShowingWhatIsNotReadyFailsAndReportsNothing) {
    EXPECT_FALSE(ads.ShowRewarded(reports.RewardedCallback()));
    EXPECT_FALSE(ads.ShowInterstitial(reports.ClosedCallback()));
    EXPECT_FALSE(ads.isShowingRewarded());
    EXPECT_FALSE(ads.isShowingInterstitial());
    EXPECT_FALSE(ads.FinishRewarded(RewardedResult::Completed));
    EXPECT_FALSE(ads.CloseInterstitial());
    EXPECT_TRUE(reports.lines.empty());
    EXPECT_EQ(ads.rewardedShows(), 0);
    EXPECT_EQ(ads.interstitialShows(), 0);
    // Two warnings in all, matching the two refused shows; finishing or closing an ad that is not
    // there must not add more.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(FakeAdsTest, ASecondShowWhileOneIsShowingFailsAndKeepsTheFirstCallback) {
    ads.SetRewardedReady(true);
    ASSERT_TRUE(ads.ShowRewarded(reports.RewardedCallback()));
    // Made ready again so that the refusal below can only come from the ad still on screen.
    ads.SetRewardedReady(true);
    int secondCalls = 0;
    EXPECT_FALSE(ads.ShowRewarded([&](RewardedResult) { ++secondCalls; }));

    ads.SetInterstitialReady(true);
    // The rewarded ad is still showing here, so the two kinds of ad must not block each other.
    ASSERT_TRUE(ads.ShowInterstitial(reports.ClosedCallback()));
    ads.SetInterstitialReady(true);
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++secondCalls; }));

    ads.FinishRewarded(RewardedResult::Completed);
    ads.CloseInterstitial();
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(reports.lines,
              (Lines{"callback completed", "rewarded completed simulated/rewarded",
                     "callback closed", "interstitial completed simulated/interstitial"}));
    EXPECT_EQ(ads.rewardedShows(), 1);
    EXPECT_EQ(ads.interstitialShows(), 1);
}

TEST_F(FakeAdsTest, ACallbackMayShowTheNextAdAndItsReportIsItsOwn) {
    ads.SetRewardedReady(true);
    int firstCalls = 0, secondCalls = 0;
    // The second show happens while the first ad's end is being reported. It can succeed only if
    // the showing state is cleared before the callback runs, as a show is refused while another is
    // on.
    ASSERT_TRUE(ads.ShowRewarded([&](RewardedResult) {
        ++firstCalls;
        ads.SetRewardedReady(true);
        EXPECT_TRUE(ads.ShowRewarded([&](RewardedResult) { ++secondCalls; }));
    }));
    // Ends the first ad only: the ad started from within its callback must stay on screen and wait
    // for its own FinishRewarded.
    ads.FinishRewarded(RewardedResult::Skipped);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(ads.isShowingRewarded());
    ads.FinishRewarded(RewardedResult::Completed);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(FakeAdsTest, InitialisationIsWhatTheTestSetsAndInitializeIsIdempotent) {
    ads.SetInitialized(false);
    EXPECT_FALSE(ads.isInitialized());
    ads.Initialize();
    ads.Initialize();
    EXPECT_TRUE(ads.isInitialized());
}

TEST_F(FakeAdsTest, TheBannerHidesAndShowsAgainUntilDestroyed) {
    ads.ShowBanner(BannerSize::Large, BannerPosition::Top);
    EXPECT_TRUE(ads.banner().loaded);
    EXPECT_TRUE(ads.banner().visible);
    EXPECT_EQ(ads.banner().size, BannerSize::Large);
    EXPECT_EQ(ads.banner().position, BannerPosition::Top);
    ads.HideBanner();
    EXPECT_TRUE(ads.banner().loaded);
    EXPECT_FALSE(ads.banner().visible);
    // Showing after a hide counts as a second show, which gives the total of 2 at the end. Hiding
    // keeps the banner loaded; destroying clears both flags.
    ads.ShowBanner(BannerSize::Standard, BannerPosition::Bottom);
    EXPECT_TRUE(ads.banner().visible);
    ads.DestroyBanner();
    EXPECT_FALSE(ads.banner().loaded);
    EXPECT_FALSE(ads.banner().visible);
    EXPECT_EQ(ads.bannerShows(), 2);
}

TEST_F(FakeAdsTest, RemovingAdsIsStoredFlushedAndTakesTheBannerAway) {
    EXPECT_FALSE(ads.isAdsRemoved());
    ads.ShowBanner(BannerSize::Standard, BannerPosition::Bottom);
    // Taken just before the purchase, so earlier flushes cannot satisfy the check below.
    const int flushesBefore = store.flushCount();

    ads.RemoveAds();
    EXPECT_TRUE(ads.isAdsRemoved());
    EXPECT_EQ(store.GetInt(Ads::kAdsRemovedKey), 1);
    EXPECT_GT(store.flushCount(), flushesBefore) << "a purchase is flushed at once";
    EXPECT_FALSE(ads.banner().visible);
    EXPECT_FALSE(ads.banner().loaded);
    EXPECT_EQ(reports.lines, (Lines{"ads removed"}));
}

TEST_F(FakeAdsTest, TheRemovalLivesInTheStoreNotInTheAdService) {
    ads.RemoveAds();
    reportsHolder.reset();  // they listen to the service about to be replaced
    // A new ad service (the next run) reads the purchase from the store.
    auto& next = Services::Install(std::make_unique<FakeAds>());
    EXPECT_TRUE(next.isAdsRemoved());
    EXPECT_TRUE(Services::ads().isAdsRemoved());

    // Wiping the store forgets it; removing ads again puts it back.
    store.DeleteAll();
    // The same service answered true a moment ago, so it has to ask the store each time instead of
    // remembering the answer.
    EXPECT_FALSE(next.isAdsRemoved());
    next.RemoveAds();
    EXPECT_TRUE(next.isAdsRemoved());
    EXPECT_EQ(store.GetInt(Ads::kAdsRemovedKey), 1);
}

// ---------------------------------------------------------------- simulated

class SimulatedAdsTest : public test::EngineTest {
protected:
    // Services are reset while the engine fixture is still up, and only then does the fixture end.
    void TearDown() override {
        Services::ResetToDefaults();
        EngineTest::TearDown();
    }
    SimulatedAds& ads = Services::Install(std::make_unique<SimulatedAds>());
};

TEST_F(SimulatedAdsTest, IsReadyAtOnceAndEveryLoadFills) {
    // No call to Initialize comes before this; the simulated service starts out initialised.
    EXPECT_TRUE(ads.isInitialized());
    ads.LoadRewarded();
    ads.LoadInterstitial();
    EXPECT_TRUE(ads.IsRewardedReady());
    EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST_F(SimulatedAdsTest, ARewardedAdIsWatchedToTheEndAtTheNextFrameReportedOnce) {
    ads.LoadRewarded();
    std::optional<RewardedResult> result;
    int calls = 0;
    ASSERT_TRUE(ads.ShowRewarded([&](RewardedResult r) {
        result = r;
        ++calls;
    }));
    // As a local it is destroyed before TearDown resets the service it listens to.
    AdReports reports(ads);  // subscribing after Show still hears the end
    EXPECT_EQ(calls, 0) << "reported inside Show";
    Step();
    EXPECT_EQ(calls, 1);
    // An optional that was never set compares unequal to a value, so this also fails if the
    // callback did not run.
    EXPECT_EQ(result, RewardedResult::Completed);
    EXPECT_EQ(reports.lines, (Lines{"rewarded completed simulated/rewarded"}));
    EXPECT_FALSE(ads.isShowingRewarded());
    // Further frames would expose an end that is reported again.
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reports.lines.size(), 1u);
}

TEST_F(SimulatedAdsTest, AnInterstitialClosesAtTheNextFrame) {
    ads.LoadInterstitial();
    int closed = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++closed; }));
    AdReports reports(ads);
    EXPECT_TRUE(ads.isShowingInterstitial());
    EXPECT_EQ(closed, 0);
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(reports.lines, (Lines{"interstitial completed simulated/interstitial"}));
    EXPECT_FALSE(ads.IsInterstitialReady()) << "the game loads the next one";
    Step(2);
    EXPECT_EQ(closed, 1);
}

TEST_F(SimulatedAdsTest, AnAdOfAReplacedServiceNeverReports) {
    ads.LoadRewarded();
    int calls = 0;
    ASSERT_TRUE(ads.ShowRewarded([&](RewardedResult) { ++calls; }));
    // The shown ad's end is still pending when its service is replaced. From here on `ads` must
    // not be used; only the local counter is read.
    Services::Install(std::make_unique<FakeAds>());
    Step(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ww
