#pragma once
// The scenario language's command table. Every command is one entry of name, argument counts and
// handler: the runner's own (RunnerBuiltins.cpp) and those a subsystem adds (`autopilot`, `ad next`, the
// window's `screenshot`), so the runner needs no knowledge of any of them.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScenarioRunner;

enum class CommandOutcome {
    Ok,       // done
    Passed,   // an expectation held
    Failed,   // an expectation or a step on the game did not hold (exit 1); the message says why
    Unusable, // the line cannot be carried out (exit 2); the message says why
};

using CommandArgs = std::vector<std::string>; // the arguments after the command's name

struct RunnerCommand {
    using Handler =
        std::function<CommandOutcome(ScenarioRunner& runner, const CommandArgs& args, std::string& message)>;
    size_t minArgs = 0, maxArgs = 0; // checked for every line before the script runs
    // A command that acts on the game boots the first scene when the script has not started one.
    bool bootsGame = true;
    Handler handler;
};

class RunnerCommands {
  public:
    // A later entry of the same name replaces the earlier one (the window's own `screenshot`).
    static void add(std::string name, RunnerCommand command);
    static const RunnerCommand* find(std::string_view name);

    // For a command that sets a mode (`autopilot on`): called before every frame the runner advances.
    static void addFrameHook(std::function<void()> hook);
    static void runFrameHooks();
};

struct RunnerCommandRegistrar {
    RunnerCommandRegistrar(std::string name, RunnerCommand command) {
        RunnerCommands::add(std::move(name), std::move(command));
    }
};

} // namespace engine
