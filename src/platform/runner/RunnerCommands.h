#pragma once
// Scenario commands that belong to a subsystem (`autopilot`, `ad next`) register here, so that the runner
// needs no knowledge of them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RunnerCommands {
  public:
    // Returns false with a reason when the arguments are unusable (the runner then exits 2).
    using Handler = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    static void add(std::string name, Handler handler);
    static const Handler* find(std::string_view name);
};

struct RunnerCommandRegistrar {
    RunnerCommandRegistrar(std::string name, RunnerCommands::Handler handler) {
        RunnerCommands::add(std::move(name), std::move(handler));
    }
};

} // namespace engine
