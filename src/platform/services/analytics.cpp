/*
 * Writes each analytics event to the log and keeps it in a bounded list, from which Count and Last
 * answer by name; once the list is full, the oldest events are no longer seen.
 */
#include "platform/services/analytics.h"

#include "platform/engine/log.h"

namespace ww {

std::string AnalyticsEvent::Describe() const {
    std::string text = name;
    if (parameters.empty()) return text;
    text += " {";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) text += ", ";
        text += parameters[i].name + "=" + parameters[i].value;
    }
    return text + "}";
}

void LogAnalytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event{std::string(name), std::move(parameters)};
    Log::Info("analytics: " + event.Describe());
    // Dropping the oldest first keeps the size at kKeptEvents: event 1001 pushes out event 1.
    if (events_.size() == kKeptEvents) events_.pop_front();
    events_.push_back(std::move(event));
}

int LogAnalytics::Count(std::string_view name) const {
    int count = 0;
    for (const auto& event : events_) count += event.name == name;
    return count;
}

// The pointer aims into events_, so it dangles once that event is dropped or cleared.
const AnalyticsEvent* LogAnalytics::Last(std::string_view name) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace ww
