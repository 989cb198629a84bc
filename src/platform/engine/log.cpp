#include "platform/engine/log.h"

#include <cstdio>

namespace ww {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_minimum = LogLevel::Info;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error";
        case LogLevel::Warning:
            return "warning";
        default:
            return "info";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(text)});
        if (g_capture->silence_) return;
    }
    if (level < g_minimum) return;
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) {
    g_minimum = level;
}

LogCapture::LogCapture(bool silence) : silence_(silence), outer_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = outer_;
}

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
