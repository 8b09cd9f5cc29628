/*
 * Keeps a process-wide map from command name to handler and a list of per-frame hooks. Static
 * registrars fill the map before main, and the runner then looks up script words in it.
 */
#include "platform/runner/RunnerCommands.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
// Built on first use, so registrars in other translation units may run in any order; never
// deleted, so it outlives static destruction.
std::map<std::string, RunnerCommand, std::less<>>& table() {
    static auto* t = new std::map<std::string, RunnerCommand, std::less<>>;
    return *t;
}
} // namespace

void RunnerCommands::add(std::string name, RunnerCommand command) {
    table()[std::move(name)] = std::move(command);
}

const RunnerCommand* RunnerCommands::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

namespace {
std::vector<std::function<void()>>& frameHooks() {
    static auto* hooks = new std::vector<std::function<void()>>;
    return *hooks;
}
} // namespace

void RunnerCommands::addFrameHook(std::function<void()> hook) {
    frameHooks().push_back(std::move(hook));
}

void RunnerCommands::runFrameHooks() {
    // A hook must not add hooks: push_back could move the vector being walked.
    for (auto& hook : frameHooks())
        hook();
}

namespace {
// Headless there is nothing to picture; the window replaces this with its own.
const RunnerCommandRegistrar
    screenshot("screenshot", {1, 1, true, [](ScenarioRunner&, const CommandArgs& args, std::string&) {
                                  std::printf("screenshot %s: not taken (no window)\n", args[0].c_str());
                                  return CommandOutcome::Ok;
                              }});
} // namespace

} // namespace engine
