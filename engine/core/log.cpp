#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"

namespace sky {

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        const char* tag = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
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
