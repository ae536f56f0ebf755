// The engine's log. Every line is kept in memory (the scenario runner's `expect log` reads them) and,
// when echo is on, also printed to standard error. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warn(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view exactLine) const;
    size_t count(std::string_view exactLine) const;
    void clear() { lines_.clear(); }
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = true;
};

// Shorthands for scripts: the log of the running engine.
void logInfo(std::string_view text);
void logWarn(std::string_view text);
void logError(std::string_view text);

}  // namespace sky
