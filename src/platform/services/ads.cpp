/*
 * Runs rewarded ads and interstitials as small state machines with no network behind them. A load
 * marks an ad ready, a show uses up that readiness and keeps the caller's callback, and the
 * matching End function hands the result to the callback and then to the event. The showing flag
 * holds between show and end, and a second show is refused while it is set. The removal of ads
 * sits in the base class and goes through the key-value store.
 */
#include "platform/services/ads.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/services/frame_queue.h"
#include "platform/services/key_value_store.h"

namespace ww {
namespace {
constexpr const char* kRewardedPlacement = "rewarded";
constexpr const char* kInterstitialPlacement = "interstitial";
}  // namespace

// Any non-zero integer counts as removed. A missing key or a text value reads as 0, so ads stay
// on.
bool Ads::isAdsRemoved() const {
    return Services::store().GetInt(kAdsRemovedKey, 0) != 0;
}

// The value is stored before the event is raised, so a listener that asks isAdsRemoved() already
// gets true.
void Ads::RemoveAds() {
    KeyValueStore& store = Services::store();
    store.SetInt(kAdsRemovedKey, 1);
    store.Flush();
    DestroyBanner();
    adsRemoved.Raise();
}

// ---------------------------------------------------------------- simulated

SimulatedAds::SimulatedAds() = default;

void SimulatedAds::LoadRewarded() {
    ++rewardedLoads_;
    // A load that does not fill leaves an ad that is already ready in place.
    if (loadsFill_) rewardedReady_ = true;
}

bool SimulatedAds::ShowRewarded(RewardedCallback finished) {
    if (!rewardedReady_ || showingRewarded_) {
        Log::Warning(showingRewarded_ ? "ads: a rewarded ad is already showing"
                                      : "ads: no rewarded ad is ready to show");
        return false;
    }
    ++rewardedShows_;
    rewardedReady_ = false;  // an ad is watched once; the game loads the next one
    showingRewarded_ = true;
    rewardedFinished_ = std::move(finished);
    // The state above is set before posting, because without an engine the end can run inside this
    // very call. The queue holds lifetime_ weakly, so the captured this is not used after the
    // service is destroyed.
    if (finishOnItsOwn_)
        FrameQueue::Post(lifetime_, [this] { EndRewarded(RewardedResult::Completed); });
    return true;
}

bool SimulatedAds::EndRewarded(RewardedResult result) {
    if (!showingRewarded_) return false;
    showingRewarded_ = false;
    // The flag is cleared and the callback moved out before it is called, so the callback may load
    // and show the next ad without its new callback being overwritten.
    auto finished = std::exchange(rewardedFinished_, {});
    if (finished) finished(result);
    const std::string network = kNetwork, placement = kRewardedPlacement;
    if (result == RewardedResult::Completed)
        rewardedCompleted.Raise(network, placement);
    else
        rewardedSkipped.Raise(network, placement);
    return true;
}

void SimulatedAds::LoadInterstitial() {
    ++interstitialLoads_;
    if (loadsFill_) interstitialReady_ = true;
}

bool SimulatedAds::ShowInterstitial(ClosedCallback closed) {
    if (!interstitialReady_ || showingInterstitial_) {
        Log::Warning(showingInterstitial_ ? "ads: an interstitial is already showing"
                                          : "ads: no interstitial is ready to show");
        return false;
    }
    ++interstitialShows_;
    interstitialReady_ = false;
    showingInterstitial_ = true;
    interstitialClosed_ = std::move(closed);
    if (finishOnItsOwn_) FrameQueue::Post(lifetime_, [this] { EndInterstitial(); });
    return true;
}

bool SimulatedAds::EndInterstitial() {
    if (!showingInterstitial_) return false;
    showingInterstitial_ = false;
    auto closed = std::exchange(interstitialClosed_, {});
    if (closed) closed();
    interstitialCompleted.Raise(kNetwork, kInterstitialPlacement);
    return true;
}

void SimulatedAds::ShowBanner(BannerSize size, BannerPosition position) {
    ++bannerShows_;
    banner_ = {true, true, size, position};
}

// ---------------------------------------------------------------- fake

FakeAds::FakeAds() {
    // The base class has already set both switches to true, and a derived initialiser list cannot
    // name base members, hence the assignments.
    loadsFill_ = false;
    finishOnItsOwn_ = false;
}

}  // namespace ww
