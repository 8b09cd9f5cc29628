#pragma once
// The console: the lines the game prints. The most recent ones are kept in memory (a ring) for the runner's
// `expect log`; the oldest are dropped and counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static constexpr size_t kKeptLines = 10000;

    // Detail for whoever hunts a problem: kept like any line, printed only at the Debug echo level.
    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    // Prints a warning the first time `key` is seen (a missing object or key reported once, not every frame).
    static void warnOnce(std::string_view key, std::string_view text);

    // The kept lines, oldest first.
    static std::vector<LogLine> lines();
    static bool contains(std::string_view fragment);
    // Lines that fell out of the ring since the last clear.
    static uint64_t droppedLines();
    static void clear();
    // Lines also go to stdout as they arrive unless echo is off; only those at `least` or above.
    static void setEcho(bool echo);
    static void setEchoLevel(LogLevel least);
    static int errorCount();
};

} // namespace engine
