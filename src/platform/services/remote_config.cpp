/*
 * Holds configuration values as text and parses them at each look-up, so the same entry can be
 * read as an int, a float or a string. A fetch only counts the request and marks it Pending; the
 * outcome arrives through Complete, which the offline variant reaches from a posted callback and
 * the fake from Answer. Neither fetch touches the stored values.
 */
#include "platform/services/remote_config.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/services/frame_queue.h"

namespace ww {
namespace {

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so "12abc" succeeds with 12 and only
    // the end check rejects it. Empty text is an error.
    if (error != std::errc() || last != end) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    auto value = ParseWhole<float>(text);
    // The parser accepts "inf" and "nan"; refusing them here makes GetFloat answer its default.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

int RemoteConfig::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto number = ParseWhole<int>(it->second)) return *number;
    if (auto real = ParseWhole<double>(it->second)) {
        // The range is tested before the cast, since converting an out-of-range double to int is
        // undefined. "240.0" gives 240; "2.5" and "1e10" give the default.
        if (std::trunc(*real) == *real && *real >= INT_MIN && *real <= INT_MAX) return int(*real);
    }
    return defaultValue;
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    return ParseFloat(it->second).value_or(defaultValue);
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

void RemoteConfig::SetValue(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

void RemoteConfig::RemoveValue(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void RemoteConfig::Complete(const ConfigResponse& response) {
    // Set before the event, so handlers see the final status and a handler that fetches again
    // keeps its new Pending.
    lastStatus_ = response.status;
    fetchCompleted.Raise(response);
}

// ---------------------------------------------------------------- offline

void OfflineRemoteConfig::FetchConfigs(const UserAttributes&, const AppAttributes&) {
    ++requests_;
    // Must precede the post: if the callback runs at once, a later Pending would overwrite its
    // Failed.
    SetLastRequestStatus(ConfigRequestStatus::Pending);
    FrameQueue::Post(lifetime_, [this] {
        Complete({ConfigOrigin::Default, ConfigRequestStatus::Failed});
    });
}

// ---------------------------------------------------------------- fake

void FakeRemoteConfig::FetchConfigs(const UserAttributes&, const AppAttributes&) {
    ++requests_;
    SetLastRequestStatus(ConfigRequestStatus::Pending);
}

void FakeRemoteConfig::Answer(ConfigRequestStatus status, ConfigOrigin origin) {
    Complete({origin, status});
}

void FakeRemoteConfig::SetInt(std::string_view key, int value) {
    SetValue(key, std::to_string(value));
}

void FakeRemoteConfig::SetFloat(std::string_view key, float value) {
    char text[32];
    // Without a precision this writes the shortest text that parses back to the same finite float.
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    SetValue(key, error == std::errc() ? std::string(text, end) : std::string("0"));
}

void FakeRemoteConfig::SetString(std::string_view key, std::string_view value) {
    SetValue(key, std::string(value));
}

}  // namespace ww
