/*
 * Keeps the latest log lines in memory and echoes them to stdout. The four level functions pass
 * through add, which writes to a ring in one shared LogState, while lines and contains read it
 * back through anyLine. The error and dropped counts cover lines that have since left the ring,
 * until clear resets them.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <set>

namespace engine {
namespace {
struct LogState {
    // A ring that grows to kKeptLines as lines come (most runs log a few hundred); once full, a new line
    // reuses the oldest slot (and its string's storage).
    std::vector<LogLine> ring;
    size_t next = 0;  // the slot the next line goes to
    size_t count = 0; // slots in use
    uint64_t dropped = 0;
    std::set<std::string, std::less<>> onceKeys;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    int errors = 0;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}
void add(LogLevel level, std::string_view text) {
    auto& s = state();
    // True only while the ring is still growing; once full, next wraps and stays below the size.
    // With a limit of 4, the fifth line overwrites slot 0, count stays 4 and dropped becomes 1.
    if (s.next == s.ring.size()) s.ring.emplace_back();
    LogLine& slot = s.ring[s.next];
    slot.level = level;
    slot.text.assign(text);
    s.next = (s.next + 1) % Log::kKeptLines;
    if (s.count < Log::kKeptLines)
        ++s.count;
    else
        ++s.dropped;
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo && level >= s.echoLevel) {
        const char* prefix = level == LogLevel::Error     ? "[error] "
                             : level == LogLevel::Warning ? "[warn] "
                             : level == LogLevel::Debug   ? "[debug] "
                                                          : "";
        // The length is passed because a string_view need not end in a zero byte.
        std::fprintf(stdout, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
}
// Visits the kept lines, oldest first, until `f` returns true.
template <class F> bool anyLine(F&& f) {
    auto& s = state();
    // Adding kKeptLines first keeps the unsigned subtraction from wrapping. With a limit of 4, six
    // lines leave next at 2 and count at 4, so the oldest is in slot 2. The visitor must not log,
    // since add may move or overwrite the lines.
    size_t first = (s.next + Log::kKeptLines - s.count) % Log::kKeptLines;
    for (size_t i = 0; i < s.count; ++i)
        if (f(s.ring[(first + i) % Log::kKeptLines])) return true;
    return false;
}
} // namespace

void Log::debug(std::string_view text) {
    add(LogLevel::Debug, text);
}
void Log::info(std::string_view text) {
    add(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    add(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    add(LogLevel::Error, text);
}

// The key decides, not the text: a second text under a known key is dropped until clear forgets
// the keys.
void Log::warnOnce(std::string_view key, std::string_view text) {
    auto& s = state();
    if (s.onceKeys.find(key) != s.onceKeys.end()) return;
    s.onceKeys.emplace(key);
    warning(text);
}

std::vector<LogLine> Log::lines() {
    std::vector<LogLine> out;
    out.reserve(state().count);
    anyLine([&](const LogLine& l) {
        // Returning false keeps the visit going to the newest line.
        out.push_back(l);
        return false;
    });
    return out;
}

bool Log::contains(std::string_view fragment) {
    return anyLine([&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

uint64_t Log::droppedLines() {
    return state().dropped;
}

void Log::clear() {
    auto& s = state();
    std::vector<LogLine>().swap(s.ring);
    // next must return to 0 with the emptied ring, or add would index past its end. Echo settings
    // survive.
    s.next = s.count = 0;
    s.dropped = 0;
    s.onceKeys.clear();
    s.errors = 0;
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}
void Log::setEchoLevel(LogLevel least) {
    state().echoLevel = least;
}
int Log::errorCount() {
    return state().errors;
}

} // namespace engine
