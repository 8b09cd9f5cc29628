/*
 * Enables the AiDriver on its own object once the StartGame on "Main Camera" has timeLeft at -1 or
 * lower.
 */
#include "race/AIStarter.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/vehicle/AiDriver.h"
#include "race/StartGame.h"

using namespace engine;

void AIStarter::start() {
    GameObject* camera = World::instance().find("Main Camera");
    St = camera ? camera->getComponent<StartGame>() : nullptr;
}

void AIStarter::update() {
    StartGame* st = St.get();
    // Without a StartGame the driver is left alone. The check goes on after the start, so a driver
    // disabled later is enabled again on the next update.
    if (!st || st->timeLeft > -1) return;
    if (AiDriver* driver = gameObject().getComponent<AiDriver>(); driver && !driver->enabled())
        driver->setEnabled(true);
}

namespace {
const ComponentRegistrar<AIStarter> reg("AIStarter", [](auto& t) { t.field("St", &AIStarter::St); });
} // namespace
