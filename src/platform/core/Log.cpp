#include "platform/core/Log.h"

#include <cstdio>
#include <set>

namespace engine {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    std::set<std::string, std::less<>> onceKeys;
    bool echo = true;
    int errors = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
void add(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.push_back({level, std::string(text)});
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo) {
        const char* prefix = level == LogLevel::Error     ? "[error] "
                             : level == LogLevel::Warning ? "[warn] "
                                                          : "";
        std::fprintf(stdout, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
}
} // namespace

void Log::info(std::string_view text) {
    add(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    add(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    add(LogLevel::Error, text);
}

void Log::warnOnce(std::string_view key, std::string_view text) {
    auto& s = state();
    if (s.onceKeys.find(key) != s.onceKeys.end()) return;
    s.onceKeys.emplace(key);
    warning(text);
}

const std::vector<LogLine>& Log::lines() {
    return state().lines;
}

bool Log::contains(std::string_view fragment) {
    for (const auto& l : state().lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    auto& s = state();
    s.lines.clear();
    s.onceKeys.clear();
    s.errors = 0;
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}
int Log::errorCount() {
    return state().errors;
}

} // namespace engine
