/*
 * Decides when adverts appear around a battle, asking the ads service afresh at each call and
 * keeping no state of its own.
 */
#include "battle/battle_ads.h"

#include "battle/game_over_controller.h"
#include "platform/services/ads.h"
#include "platform/services/services.h"
#include "tuning/remote_config_downloader.h"

namespace ww::battle_ads {

void ShowPauseBanner() {
    Ads& ads = Services::ads();
    if (ads.isAdsRemoved())
        ads.DestroyBanner();
    else
        ads.ShowBanner(BannerSize::Standard, BannerPosition::Bottom);
}

void HidePauseBanner() {
    Services::ads().HideBanner();
}

bool ShowInterstitialOnLeaving(float battleSeconds) {
    Ads& ads = Services::ads();
    // The time must exceed the tuning value, not just equal it; readiness is asked last, once the
    // other conditions hold.
    return !ads.isAdsRemoved() && battleSeconds > RemoteConfigDownloader::MinTimeToShowAds &&
           !GameOverController::viewedAds && ads.IsInterstitialReady();
}

}  // namespace ww::battle_ads
