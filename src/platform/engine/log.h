#pragma once
// Diagnostics: debug / info / warning / error lines. Tests capture them with
// LogCapture and assert on them; otherwise they go to stderr, each with the
// game time and frame number it was written at, so that a run report can be
// matched to its log:
//
//   [info 12.50s #750] analytics: Started level Level 1
//
// Debug lines (traces left for developers) are dropped by default; the
// program's --log-level flag moves the threshold.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error"; and back (empty for any other word).
const char* LogLevelName(LogLevel level);
std::optional<LogLevel> ParseLogLevel(std::string_view name);

struct LogLine {
    LogLevel level;
    std::string text;  // the message alone, as the code wrote it
    double gameTime = 0;
    int frame = 0;
};

class Log {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed (default: Info). A capture
    // still receives every line, whatever the level.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();

    // The line as it is printed: "[info 12.50s #750] text".
    static std::string Format(const LogLine& line);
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
