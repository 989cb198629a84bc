/*
 * Keeps one owning slot per service kind in a single shared object. An accessor fills its slot
 * with the default when it finds it empty, and Install swaps in another implementation through the
 * Replace overload that matches the interface. The accessors hand out plain references, so one
 * obtained before a Replace or ResetToDefaults dangles once its service is destroyed.
 */
#include "platform/services/services.h"

#include "platform/audio/audio.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/services/locale.h"
#include "platform/services/remote_config.h"
#include "platform/services/toast.h"

namespace ww {
namespace {

// Members are destroyed in reverse order of declaration, so at program exit the ads go before the
// store they read. Keep the store first.
struct Installed {
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<Ads> ads;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<LoadingScreen> loadingScreen;
    std::unique_ptr<Toast> toast;
    std::unique_ptr<Locale> locale;
    std::unique_ptr<AudioService> audio;
};

Installed& installed() {
    // Built on the first call, so a service can be used during another file's static
    // initialization.
    static Installed services;
    return services;
}

// Default is named by the caller because the slot's type reveals only the interface. An empty slot
// is the sole trigger, so installing null also brings the default back on the next use.
template <typename Interface, typename Default>
Interface& CurrentOr(std::unique_ptr<Interface>& slot) {
    if (!slot) slot = std::make_unique<Default>();
    return *slot;
}

}  // namespace

KeyValueStore& Services::store() {
    return CurrentOr<KeyValueStore, MemoryKeyValueStore>(installed().store);
}
RemoteConfig& Services::remoteConfig() {
    return CurrentOr<RemoteConfig, OfflineRemoteConfig>(installed().remoteConfig);
}
Ads& Services::ads() {
    return CurrentOr<Ads, SimulatedAds>(installed().ads);
}
Analytics& Services::analytics() {
    return CurrentOr<Analytics, LogAnalytics>(installed().analytics);
}
LoadingScreen& Services::loadingScreen() {
    return CurrentOr<LoadingScreen, HeadlessLoadingScreen>(installed().loadingScreen);
}
Toast& Services::toast() {
    return CurrentOr<Toast, RecordingToast>(installed().toast);
}
Locale& Services::locale() {
    return CurrentOr<Locale, EnvironmentLocale>(installed().locale);
}
AudioService& Services::audio() {
    return CurrentOr<AudioService, SilentAudio>(installed().audio);
}

// The slot takes the new pointer before the old service is deleted, so an accessor called from the
// old one's destructor would find its successor.
void Services::Replace(std::unique_ptr<KeyValueStore> s) {
    installed().store = std::move(s);
}
void Services::Replace(std::unique_ptr<RemoteConfig> s) {
    installed().remoteConfig = std::move(s);
}
void Services::Replace(std::unique_ptr<Ads> s) {
    installed().ads = std::move(s);
}
void Services::Replace(std::unique_ptr<Analytics> s) {
    installed().analytics = std::move(s);
}
void Services::Replace(std::unique_ptr<LoadingScreen> s) {
    installed().loadingScreen = std::move(s);
}
void Services::Replace(std::unique_ptr<Toast> s) {
    installed().toast = std::move(s);
}
void Services::Replace(std::unique_ptr<Locale> s) {
    installed().locale = std::move(s);
}
void Services::Replace(std::unique_ptr<AudioService> s) {
    installed().audio = std::move(s);
}

void Services::ResetToDefaults() {
    // Replaced one by one in reverse order of dependence: ads read the store.
    Installed& all = installed();
    // A slot is emptied before its object is destroyed, and an accessor called during the teardown
    // would create a fresh default in any slot already cleared. Dropping the store last lets the
    // others still reach the installed one.
    all.ads.reset();
    all.audio.reset();
    all.loadingScreen.reset();
    all.remoteConfig.reset();
    all.analytics.reset();
    all.toast.reset();
    all.locale.reset();
    all.store.reset();
}

}  // namespace ww
