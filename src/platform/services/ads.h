#pragma once
// The advertising service: rewarded ads, interstitials, a banner, and the
// removal of ads that any purchase buys.
//
// Reports (completion of a rewarded ad or an interstitial) arrive on the main
// thread at a later engine frame than the Show call, so game code may show
// first and subscribe afterwards. A finished ad calls the callback given to
// Show first, then raises the matching event.
//
// The removal of ads is kept in the key-value store under its own key
// (Ads::kAdsRemovedKey) and read from there on every question, so after the
// store is wiped, a RemoveAds() call puts the purchase back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/services/services.h"

namespace ww {

enum class RewardedResult { Completed, Skipped };  // watched to the end, or closed early
enum class BannerSize { Standard, Large, MediumRectangle, Adaptive };  // Standard is 320x50
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class Ads {
public:
    using ServiceKind = Ads;
    static constexpr std::string_view kAdsRemovedKey = "ads_removed";

    using RewardedCallback = std::function<void(RewardedResult)>;
    using ClosedCallback = std::function<void()>;

    virtual ~Ads() = default;

    virtual bool isInitialized() const = 0;
    virtual void Initialize() = 0;  // idempotent

    bool isAdsRemoved() const;
    // Stores the removal (flushed at once: it was paid for), takes the banner
    // away and raises adsRemoved.
    void RemoveAds();

    virtual void LoadRewarded() = 0;
    virtual bool IsRewardedReady() const = 0;
    // False (and nothing reported) when no rewarded ad is ready or one is showing.
    virtual bool ShowRewarded(RewardedCallback finished = {}) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool ShowInterstitial(ClosedCallback closed = {}) = 0;

    virtual void ShowBanner(BannerSize size, BannerPosition position) = 0;
    virtual void HideBanner() = 0;  // the banner stays loaded and can be shown again
    virtual void DestroyBanner() = 0;

    Event<> adsRemoved;
    // Arguments: the ad network and the placement that served the ad.
    Event<const std::string&, const std::string&> rewardedCompleted;
    Event<const std::string&, const std::string&> rewardedSkipped;
    Event<const std::string&, const std::string&> interstitialCompleted;
};

// The desktop and headless ad service: no network, ads are "shown" for one
// frame. It is initialised at once, every load fills at once, and every
// rewarded ad is watched to the end. It records what the game asked of it.
class SimulatedAds : public Ads {
public:
    struct Banner {
        bool loaded = false;
        bool visible = false;
        BannerSize size = BannerSize::Standard;
        BannerPosition position = BannerPosition::Bottom;
    };

    SimulatedAds();

    bool isInitialized() const override { return initialized_; }
    void Initialize() override { initialized_ = true; }

    void LoadRewarded() override;
    bool IsRewardedReady() const override { return rewardedReady_; }
    bool ShowRewarded(RewardedCallback finished = {}) override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    bool ShowInterstitial(ClosedCallback closed = {}) override;

    void ShowBanner(BannerSize size, BannerPosition position) override;
    void HideBanner() override { banner_.visible = false; }
    void DestroyBanner() override { banner_ = {}; }

    const Banner& banner() const { return banner_; }
    bool isShowingRewarded() const { return showingRewarded_; }
    bool isShowingInterstitial() const { return showingInterstitial_; }
    int rewardedLoads() const { return rewardedLoads_; }
    int rewardedShows() const { return rewardedShows_; }
    int interstitialLoads() const { return interstitialLoads_; }
    int interstitialShows() const { return interstitialShows_; }
    int bannerShows() const { return bannerShows_; }

    static constexpr const char* kNetwork = "simulated";

protected:
    // A fake sets these: loads that do not fill, ads that wait to be finished.
    bool loadsFill_ = true;
    bool finishOnItsOwn_ = true;
    bool initialized_ = true;
    bool rewardedReady_ = false;
    bool interstitialReady_ = false;

    // Ends the showing ad now; false when none is showing.
    bool EndRewarded(RewardedResult result);
    bool EndInterstitial();

private:
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
    Banner banner_;
    bool showingRewarded_ = false;
    bool showingInterstitial_ = false;
    RewardedCallback rewardedFinished_;
    ClosedCallback interstitialClosed_;
    int rewardedLoads_ = 0, rewardedShows_ = 0;
    int interstitialLoads_ = 0, interstitialShows_ = 0;
    int bannerShows_ = 0;
};

// A test's ad service: nothing is ready and loads do not fill until the test
// says so, and a shown ad waits for FinishRewarded / CloseInterstitial.
class FakeAds final : public SimulatedAds {
public:
    FakeAds();

    void SetInitialized(bool initialized) { initialized_ = initialized; }
    void SetLoadsFill(bool fill) { loadsFill_ = fill; }
    void SetRewardedReady(bool ready) { rewardedReady_ = ready; }
    void SetInterstitialReady(bool ready) { interstitialReady_ = ready; }

    // Deliver the end of the ad being shown, now.
    bool FinishRewarded(RewardedResult result) { return EndRewarded(result); }
    bool CloseInterstitial() { return EndInterstitial(); }
};

}  // namespace ww
