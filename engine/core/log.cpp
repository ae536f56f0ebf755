/*
 * Keeps every line in memory and copies it to stderr and an optional file, where a run of equal
 * lines is folded into one line and a count. write compares each line with the last one printed,
 * and flushRepeats prints the count owed before anything else follows. The free functions at the
 * end send text to the current engine's log, or straight to stderr when there is none.
 */
#include "engine/core/log.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace sky {

namespace {
const char* tagOf(LogLevel level) {
    return level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
}
}  // namespace

Log::~Log() {
    flushRepeats();
    closeFile();
}

void Log::write(LogLevel level, std::string_view text) {
    // Stored before any filtering or folding, so contains and count also see quiet lines and each
    // repeat.
    lines_.push_back({level, std::string(text)});
    const bool terminal = echo_ && level >= terminalLevel_;
    // A line that goes nowhere doesn't end a run of repeats.
    if (!terminal && !file_) return;
    if (haveLast_ && level == lastLevel_ && text == lastText_) {
        ++repeats_;
        return;
    }
    // The note speaks of "the line above", so it must be printed before the new line.
    flushRepeats();
    if (terminal) std::fprintf(stderr, "%s%.*s\n", tagOf(level), int(text.size()), text.data());
    if (file_) std::fprintf(file_, "%s%.*s\n", level == LogLevel::Info ? "info: " : tagOf(level), int(text.size()), text.data());
    haveLast_ = true;
    lastLevel_ = level;
    lastText_.assign(text);
    lastOnTerminal_ = terminal;
}

void Log::flushRepeats() {
    if (repeats_ == 0) return;
    const std::string note = "(the line above came " + std::to_string(repeats_) + " more times)";
    if (lastOnTerminal_ && echo_) std::fprintf(stderr, "%s\n", note.c_str());
    if (file_) std::fprintf(file_, "%s\n", note.c_str());
    repeats_ = 0;
}

// The old file is closed even when the new one can't be opened.
bool Log::openFile(const std::string& path, std::string& error) {
    flushRepeats();
    closeFile();
    return adoptFile(std::fopen(path.c_str(), "w"), path, error);
}

bool Log::adoptFile(std::FILE* f, const std::string& path, std::string& error) {
    if (!f) {
        error = "the log file " + path + " can't be written; check that its folder exists and is writable";
        return false;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);  // every line reaches the disk, even if the game crashes next
    file_ = f;
    filePath_ = path;
    // Makes the next line print in full; otherwise a new file could open with a repeat note and no
    // line above it.
    haveLast_ = false;
    return true;
}

void Log::closeFile() {
    if (!file_) return;
    // Has to come before fclose, as the note goes into this file too.
    flushRepeats();
    std::fclose(file_);
    file_ = nullptr;
    filePath_.clear();
    haveLast_ = false;
    releaseRunLock();
}

bool Log::contains(std::string_view exactLine) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == exactLine; });
}

size_t Log::count(std::string_view exactLine) const {
    return size_t(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == exactLine; }));
}

static void writeCurrent(LogLevel level, std::string_view text) {
    if (Engine* e = Engine::current()) e->log().write(level, text);
    else std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}

void logInfo(std::string_view text) { writeCurrent(LogLevel::Info, text); }
void logWarn(std::string_view text) { writeCurrent(LogLevel::Warning, text); }
void logError(std::string_view text) { writeCurrent(LogLevel::Error, text); }

}  // namespace sky
