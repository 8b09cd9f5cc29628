#include "platform/runner/RunnerCommands.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, RunnerCommands::Handler, std::less<>>& table() {
    static auto* t = new std::map<std::string, RunnerCommands::Handler, std::less<>>;
    return *t;
}
} // namespace

void RunnerCommands::add(std::string name, Handler handler) { table()[std::move(name)] = std::move(handler); }

const RunnerCommands::Handler* RunnerCommands::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

} // namespace engine
