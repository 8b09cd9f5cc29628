// The runner's `autopilot on|off`: the computer driver drives the player's car (the object tagged
// "Player"), following the scene's waypoint route.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/vehicle/AiDriver.h"

using namespace engine;

namespace {
const RunnerCommandRegistrar autopilot("autopilot",
                                       [](const std::vector<std::string>& args, std::string& error) {
                                           if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
                                               error = "autopilot takes on or off";
                                               return false;
                                           }
                                           GameObject* car = World::instance().findWithTag("Player");
                                           if (!car) {
                                               Log::warning("autopilot: no car tagged \"Player\"");
                                               return true;
                                           }
                                           AiDriver::engage(*car, args[0] == "on");
                                           Log::info("autopilot " + args[0]);
                                           return true;
                                       });
} // namespace
