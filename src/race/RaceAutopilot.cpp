// The runner's `autopilot on|off`: a mode in which the computer driver drives the player's car (the object
// tagged "Player"), following the scene's waypoint route; a car that appears later (the next race, another
// scene) is taken as soon as it is there, until `autopilot off`.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/vehicle/AiDriver.h"

using namespace engine;

namespace {
struct Autopilot {
    bool on = false;
    // The car last taken: each car is taken once, so the game may still hand it back (a finished race).
    Ref<GameObject> taken;
};
Autopilot& autopilotState() {
    static Autopilot a;
    return a;
}

void takeThePlayersCar() {
    Autopilot& a = autopilotState();
    if (!a.on) return;
    GameObject* car = World::instance().findWithTag("Player");
    if (!car || car == a.taken.get()) return;
    AiDriver::engage(*car, true);
    a.taken.reset(car);
    Log::info("autopilot drives " + car->name());
}

CommandOutcome autopilot(ScenarioRunner&, const CommandArgs& args, std::string& error) {
    if (args[0] != "on" && args[0] != "off") {
        error = "autopilot takes on or off";
        return CommandOutcome::Unusable;
    }
    static const bool hooked = (RunnerCommands::addFrameHook(takeThePlayersCar), true);
    (void)hooked;
    Autopilot& a = autopilotState();
    a.on = args[0] == "on";
    a.taken.reset();
    Log::info("autopilot " + args[0]);
    if (a.on) {
        takeThePlayersCar();
        if (!a.taken) Log::info("autopilot: no car tagged \"Player\" yet; it takes the first that appears");
    } else if (GameObject* car = World::instance().findWithTag("Player")) {
        AiDriver::engage(*car, false);
    }
    return CommandOutcome::Ok;
}
const RunnerCommandRegistrar autopilotCommand("autopilot", {1, 1, true, autopilot});
} // namespace
