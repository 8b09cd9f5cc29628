#pragma once
// The console: every line the game prints, kept in memory for the runner's `expect log`.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    // Prints a warning the first time `key` is seen (a missing object or key reported once, not every frame).
    static void warnOnce(std::string_view key, std::string_view text);

    static const std::vector<LogLine>& lines();
    static bool contains(std::string_view fragment);
    static void clear();
    // Lines also go to stdout as they arrive unless echo is off.
    static void setEcho(bool echo);
    static int errorCount();
};

} // namespace engine
