// The runner's `autopilot on|off`: the computer driver drives the player's car (the object tagged
// "Player"), or stops driving it.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/vehicle/AiDriver.h"

namespace engine {
namespace {

const RunnerCommandRegistrar autopilot("autopilot", [](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        error = "autopilot takes on or off";
        return false;
    }
    GameObject* car = World::instance().findWithTag("Player");
    if (!car || !car->getComponent<VehicleController>()) {
        Log::warning("autopilot: no car tagged Player with a vehicle controller");
        return true;
    }
    AiDriver::engage(*car, args[0] == "on");
    return true;
});

} // namespace
} // namespace engine
