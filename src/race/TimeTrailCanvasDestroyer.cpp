/*
 * Destroys its own game object at start when the saved game mode is "Time"; with any other value
 * the object stays.
 */
#include "race/TimeTrailCanvasDestroyer.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/PrefKeys.h"

using namespace engine;

void TimeTrailCanvasDestroyer::start() {
    if (PrefsStore::instance().getString(progress::kGameMode) == "Time")
        World::instance().destroy(&gameObject());
}

namespace {
const ComponentRegistrar<TimeTrailCanvasDestroyer> reg("TimeTrailCanvasDestroyer");
} // namespace
