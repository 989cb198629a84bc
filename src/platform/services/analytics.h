#pragma once
// The analytics service: named events with optional name-value pairs.
//
//   Services::analytics().LogEvent("Won level " + sceneName);
//   Services::analytics().LogEvent(eventName, {{"Time brought", timesBrought}});
#include <charconv>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/services/services.h"

namespace ww {

// One name-value pair; numbers and booleans are kept as their text.
struct AnalyticsParameter {
    std::string name;
    std::string value;

    AnalyticsParameter(std::string name, std::string_view text)
        : name(std::move(name)), value(text) {}
    AnalyticsParameter(std::string name, const char* text)
        : name(std::move(name)), value(text ? text : "") {}
    template <typename Number>
    requires std::is_arithmetic_v<Number> AnalyticsParameter(std::string name, Number number)
        : name(std::move(name)), value(NumberText(number)) {}

    bool operator==(const AnalyticsParameter&) const = default;

private:
    template <typename Number>
    static std::string NumberText(Number number) {
        if constexpr (std::is_same_v<Number, bool>) {
            return number ? "True" : "False";
        } else {
            char text[64];
            auto end = std::to_chars(text, text + sizeof text, number).ptr;
            return std::string(text, end);
        }
    }
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    // "Won level Level 1 {Time brought=3}" — the form written to the log.
    std::string Describe() const;
};

class Analytics {
public:
    using ServiceKind = Analytics;
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name,
                          std::vector<AnalyticsParameter> parameters = {}) = 0;
};

// The desktop analytics: each event becomes an info line in the log, and the
// latest events are kept so that tests can read what was sent.
class LogAnalytics final : public Analytics {
public:
    static constexpr std::size_t kKeptEvents = 1000;

    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {}) override;

    const std::deque<AnalyticsEvent>& events() const { return events_; }
    int Count(std::string_view name) const;
    // The latest event of that name, or null.
    const AnalyticsEvent* Last(std::string_view name) const;
    void Clear() { events_.clear(); }

private:
    std::deque<AnalyticsEvent> events_;
};

}  // namespace ww
