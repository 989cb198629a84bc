#pragma once
// The remote configuration service: fetches a set of named values from afar
// and answers typed look-ups on the set it currently holds.
//
//   Services::remoteConfig().fetchCompleted.Subscribe(...);
//   Services::remoteConfig().FetchConfigs(UserAttributes{}, AppAttributes{});
//
// Completions are delivered on the main thread, one per request, at a later
// engine frame than the request; a handler may fetch again without recursing.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/services/services.h"

namespace ww {

// The records a request carries; the game sends them empty.
struct UserAttributes {};
struct AppAttributes {};

enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };
enum class ConfigRequestStatus { None = 0, Failed = 1, Success = 2, Pending = 3 };

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

class RemoteConfig {
public:
    using ServiceKind = RemoteConfig;
    virtual ~RemoteConfig() = default;

    virtual void FetchConfigs(const UserAttributes& userAttributes,
                              const AppAttributes& appAttributes) = 0;
    // None before the first request, Pending while one is out.
    ConfigRequestStatus lastRequestStatus() const { return lastStatus_; }

    // Look-ups on the current configuration; a missing key, or a value that is
    // not a number of that kind, answers `defaultValue`. A whole-number float
    // ("240.0") reads as an integer too.
    bool HasKey(std::string_view key) const { return values_.contains(key); }
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    Event<const ConfigResponse&> fetchCompleted;

protected:
    // Values are kept as text, the way they travel; look-ups parse them.
    void SetValue(std::string_view key, std::string value);
    void RemoveValue(std::string_view key);
    void ClearValues() { values_.clear(); }
    void SetLastRequestStatus(ConfigRequestStatus status) { lastStatus_ = status; }
    // Records the status and raises fetchCompleted.
    void Complete(const ConfigResponse& response);

private:
    std::map<std::string, std::string, std::less<>> values_;
    ConfigRequestStatus lastStatus_ = ConfigRequestStatus::None;
};

// What the game ships with while no configuration server is set: every fetch
// fails (origin Default) at the next engine frame (at once when no engine
// runs), and no key has a value, so the game runs on its built-in defaults.
class OfflineRemoteConfig final : public RemoteConfig {
public:
    void FetchConfigs(const UserAttributes& userAttributes,
                      const AppAttributes& appAttributes) override;
    int requestCount() const { return requests_; }

private:
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
    int requests_ = 0;
};

// A test's remote configuration: the test sets the values and decides when a
// request completes, with which status and origin.
class FakeRemoteConfig final : public RemoteConfig {
public:
    // Counts the request and marks it Pending; nothing is delivered until Answer.
    void FetchConfigs(const UserAttributes& userAttributes,
                      const AppAttributes& appAttributes) override;
    // Delivers a completion now (whether or not a request is out).
    void Answer(ConfigRequestStatus status, ConfigOrigin origin = ConfigOrigin::Remote);

    int requestCount() const { return requests_; }
    void SetStatus(ConfigRequestStatus status) { SetLastRequestStatus(status); }
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Remove(std::string_view key) { RemoveValue(key); }
    void Clear() { ClearValues(); }

private:
    int requests_ = 0;
};

}  // namespace ww
