// The runner's `autopilot on|off`: the computer driver drives the player's car (the object tagged
// "Player"), following the scene's waypoint route.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/vehicle/AiDriver.h"

using namespace engine;

namespace {
CommandOutcome autopilot(ScenarioRunner&, const CommandArgs& args, std::string& error) {
    if (args[0] != "on" && args[0] != "off") {
        error = "autopilot takes on or off";
        return CommandOutcome::Unusable;
    }
    GameObject* car = World::instance().findWithTag("Player");
    if (!car) {
        Log::warning("autopilot: no car tagged \"Player\"");
        return CommandOutcome::Ok;
    }
    AiDriver::engage(*car, args[0] == "on");
    Log::info("autopilot " + args[0]);
    return CommandOutcome::Ok;
}
const RunnerCommandRegistrar autopilotCommand("autopilot", {1, 1, true, autopilot});
} // namespace
