#pragma once
// Diagnostics: error / warning / info lines. Tests capture them with LogCapture
// and assert on them; otherwise they go to stderr.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are dropped when not captured (default: Info).
    static void SetMinimumLevel(LogLevel level);
};

// Collects every line written while it lives; with silence=true nothing
// reaches stderr. Captures nest: the innermost one receives the lines.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    bool silence_;
    LogCapture* outer_;
};

}  // namespace ww
