// The runner's `ad next rewarded|closed|error|nofill`: the outcome of the next advert of the simulated
// network.
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/runner/RunnerCommands.h"

namespace engine {
namespace {
const RunnerCommandRegistrar adCommand("ad", [](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 2 || args[0] != "next") {
        error = "usage: ad next rewarded|closed|error|nofill";
        return false;
    }
    auto outcome = parseAdOutcome(args[1]);
    if (!outcome) {
        error = "ad next takes rewarded, closed, error or nofill, not '" + args[1] + "'";
        return false;
    }
    SimulatedAdNetwork::instance().scriptNext(*outcome);
    return true;
});
} // namespace
} // namespace engine
