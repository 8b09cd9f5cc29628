/*
 * Restores global state by calling each owner's own reset in turn, so the default values stay with
 * their owners.
 */
#include "platform/render/RenderGlobals.h"

#include "platform/audio/AudioBus.h"
#include "platform/render/AudioListener.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace engine {

void resetRenderGlobals() {
    RenderSettings::reset();
    QualitySettings::reset();
    Screen::reset();
    AudioListener::reset();
    resetBusVolumes();
}

} // namespace engine
