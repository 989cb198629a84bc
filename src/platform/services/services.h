#pragma once
// The platform services the game takes from the device, one current
// implementation of each. Game code includes the header of the service it uses
// (key_value_store.h, ads.h, ...) and writes `Services::store().SetString(...)`.
//
// Nothing has to be set up: the first use of a service installs its headless
// default (an in-memory store, offline remote configuration, simulated ads, a
// logging analytics sink, a frame-counting loading screen, a recording toast,
// the environment's locale, silent audio). The app installs the real ones at start-up; tests
// install fakes and call ResetToDefaults() between cases.
//
// Install services before creating the objects that use them: replacing one
// destroys the old object, and with it every subscription to its events.
#include <memory>

namespace ww {

class KeyValueStore;
class RemoteConfig;
class Ads;
class Analytics;
class LoadingScreen;
class Toast;
class Locale;
class AudioService;

class Services {
public:
    static KeyValueStore& store();
    static RemoteConfig& remoteConfig();
    static Ads& ads();
    static Analytics& analytics();
    static LoadingScreen& loadingScreen();
    static Toast& toast();
    static Locale& locale();
    static AudioService& audio();

    // Makes `service` the current one of its kind and returns it, so a test
    // can keep driving its fake: `auto& ads = Services::Install(std::make_unique<FakeAds>());`
    // Each service interface names itself as `ServiceKind`.
    template <typename T>
    static T& Install(std::unique_ptr<T> service) {
        T& installed = *service;
        Replace(std::unique_ptr<typename T::ServiceKind>(std::move(service)));
        return installed;
    }

    // Drops every installed service; the next use of each gets its default.
    static void ResetToDefaults();

private:
    static void Replace(std::unique_ptr<KeyValueStore> service);
    static void Replace(std::unique_ptr<RemoteConfig> service);
    static void Replace(std::unique_ptr<Ads> service);
    static void Replace(std::unique_ptr<Analytics> service);
    static void Replace(std::unique_ptr<LoadingScreen> service);
    static void Replace(std::unique_ptr<Toast> service);
    static void Replace(std::unique_ptr<Locale> service);
    static void Replace(std::unique_ptr<AudioService> service);
};

}  // namespace ww
