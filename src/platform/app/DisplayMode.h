#pragma once
// The window's size, fullscreen and vsync as the player chose them in the settings: saved under
// "ScreenWidth", "ScreenHeight", "Fullscreen" and "VSync", applied by the window when they change (headless
// they are only kept).
#include <cstdint>
#include <span>

namespace engine {

struct WindowSize {
    int width = 0, height = 0;
};

class DisplayMode {
  public:
    // The window sizes the settings offer, smallest first.
    static std::span<const WindowSize> choices();
    // The saved choice; a missing or unusable size is 0 × 0 (the window keeps its own).
    static WindowSize size();
    static bool fullscreen();
    static bool vsync(); // on unless switched off
    static void setSize(WindowSize s);
    static void setFullscreen(bool on);
    static void setVsync(bool on);
    // Grows by one at every change, so the window applies each once.
    static uint32_t generation();
};

} // namespace engine
