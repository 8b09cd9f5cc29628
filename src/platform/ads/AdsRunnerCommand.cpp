// The runner's `ad next rewarded|closed|error|nofill`: the outcome of the next advert of the simulated
// network.
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/runner/RunnerCommands.h"

namespace engine {
namespace {
CommandOutcome adNext(ScenarioRunner&, const CommandArgs& args, std::string& error) {
    if (args[0] != "next") {
        error = "usage: ad next rewarded|closed|error|nofill";
        return CommandOutcome::Unusable;
    }
    auto outcome = parseAdOutcome(args[1]);
    if (!outcome) {
        error = "ad next takes rewarded, closed, error or nofill, not '" + args[1] + "'";
        return CommandOutcome::Unusable;
    }
    SimulatedAdNetwork::instance().scriptNext(*outcome);
    return CommandOutcome::Ok;
}
const RunnerCommandRegistrar adCommand("ad", {2, 2, true, adNext});
} // namespace
} // namespace engine
