#pragma once
// The battle's advertising: the banner shown only on the pause screen, and
// whether leaving a battle goes through an interstitial advert first.
namespace ww::battle_ads {

// Shows the pause screen's banner (or drops it for good once adverts are removed).
void ShowPauseBanner();
void HidePauseBanner();

// A battle that lasted longer than the tuning value MinTimeToShowAds (real
// seconds spent building or playing) leaves through the advert scene, unless
// adverts are removed, one was watched at the end screen, or none is ready.
bool ShowInterstitialOnLeaving(float battleSeconds);

}  // namespace ww::battle_ads
