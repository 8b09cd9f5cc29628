#include "platform/runner/RunnerCommands.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
std::map<std::string, RunnerCommands::Handler, std::less<>>& table() {
    static auto* t = new std::map<std::string, RunnerCommands::Handler, std::less<>>;
    return *t;
}
} // namespace

void RunnerCommands::add(std::string name, Handler handler) {
    table()[std::move(name)] = std::move(handler);
}

const RunnerCommands::Handler* RunnerCommands::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

namespace {
// Headless there is nothing to picture; the window replaces this with its own.
const RunnerCommandRegistrar screenshot("screenshot", [](const std::vector<std::string>& args,
                                                         std::string& error) {
    if (args.size() != 1) {
        error = "screenshot NAME";
        return false;
    }
    std::printf("screenshot %s: not taken (no window)\n", args[0].c_str());
    return true;
});
} // namespace

} // namespace engine
