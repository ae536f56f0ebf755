// The engine's log. Every line is kept in memory (tests and the scenario runner's `expect log` read them);
// lines at or above the terminal level are also printed to standard error while echo is on, and every
// line goes to the log file once one is open. A line repeated many times in a row (nitro's "running" on
// every physics step) is printed and filed once, followed by how often it repeated. Main thread only.
#pragma once

#include <cstdio>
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
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warn(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view exactLine) const;
    size_t count(std::string_view exactLine) const;
    void clear() { lines_.clear(); }

    // The terminal: on or off, and the least level printed (the game prints warnings and errors, and
    // everything with --verbose).
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }
    void setTerminalLevel(LogLevel least) { terminalLevel_ = least; }
    LogLevel terminalLevel() const { return terminalLevel_; }

    // Starts a fresh log file at `path` that gets every line from now on. False with `error` set when
    // it can't be written; the log then goes on without a file.
    bool openFile(const std::string& path, std::string& error);
    // The game's own log of this run in `folder` (ending in a separator), one file per run that no
    // other instance writes to: the instance holding `STEM.lock` moves the previous runs' files along
    // (STEM.log to STEM.1.log, ..., the oldest of `keep` dropped) and writes a fresh STEM.log; a second
    // instance started meanwhile finds the lock taken and writes STEM-PID.log beside it, leaving the
    // first one's file alone (the first one drops such files once their instance has ended). Files
    // are opened for appending, so no two writers ever share an offset. False with `error` set when
    // nothing can be written; the log then goes on without a file. Implementation: log_file.cpp.
    bool openRunFile(const std::string& folder, const std::string& stem, int keep, std::string& error);
    void closeFile();
    const std::string& filePath() const { return filePath_; }

private:
    void flushRepeats();
    void releaseRunLock();
    // Makes `f` (opened for `path`, or nullptr when it could not be) the log file; false with `error` set.
    bool adoptFile(std::FILE* f, const std::string& path, std::string& error);

    std::vector<LogLine> lines_;
    bool echo_ = true;
    LogLevel terminalLevel_ = LogLevel::Info;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    int lockFd_ = -1;  // held by openRunFile's first instance until the file is closed
    // The last line printed or filed, and how often it came again since.
    LogLevel lastLevel_ = LogLevel::Info;
    std::string lastText_;
    bool haveLast_ = false;
    size_t repeats_ = 0;
    bool lastOnTerminal_ = false;
};

// Shorthands for scripts: the log of the running engine.
void logInfo(std::string_view text);
void logWarn(std::string_view text);
void logError(std::string_view text);

}  // namespace sky
