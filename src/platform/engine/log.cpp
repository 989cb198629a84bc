/*
 * Sends each line to the innermost live LogCapture first, then to stderr unless that capture is
 * silent or the level is below the threshold. The current capture and the threshold are plain
 * globals without locking, so logging and capturing belong on one thread. Captures link through
 * outer_ and must end in reverse order of creation.
 */
#include "platform/engine/log.h"

#include <cstdio>

#include "platform/engine/time.h"

namespace ww {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_minimum = LogLevel::Info;

// A printed line's start, "[info 12.50s #750] ", on the stack.
struct Prefix {
    // snprintf cuts a longer prefix to 63 characters plus the terminator, so a huge game time
    // cannot overrun it.
    char text[64];
    Prefix(LogLevel level, double gameTime, int frame);
};

constexpr LogLevel kLevels[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning,
                                LogLevel::Error};
Prefix::Prefix(LogLevel level, double gameTime, int frame) {
    std::snprintf(text, sizeof text, "[%s %.2fs #%d] ", LogLevelName(level), gameTime, frame);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "info";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (LogLevel level : kLevels)
        if (name == LogLevelName(level)) return level;
    return std::nullopt;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(text), Time::time, Time::frameCount});
        if (g_capture->silence_) return;
    }
    // Levels compare in declaration order: at the default Info, Debug is dropped and Info passes.
    if (level < g_minimum) return;
    // Printed straight from the text, without building the line: a battle may
    // write many lines a second and its frames must not allocate for them.
    Prefix prefix(level, Time::time, Time::frameCount);
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix.text, int(text.size()), text.data());
}

std::string Log::Format(const LogLine& line) {
    return Prefix(line.level, line.gameTime, line.frame).text + line.text;
}

void Log::SetMinimumLevel(LogLevel level) {
    g_minimum = level;
}

LogLevel Log::minimumLevel() {
    return g_minimum;
}

// outer_ must take the old pointer before the body overwrites it.
LogCapture::LogCapture(bool silence) : silence_(silence), outer_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = outer_;
}

// An empty fragment matches as soon as one line exists.
bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}

}  // namespace ww
