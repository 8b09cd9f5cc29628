#pragma once
// Puts every piece of global render and audio state back to its start (the runner's boot, tests): render
// settings, quality presets, the screen, and the listener's volume and pause.
namespace engine {

void resetRenderGlobals();

} // namespace engine
