#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (Mesa's software renderer where there is no
// GPU), the scene renderer, the widgets, input from keyboard, mouse, emulated touch and game controllers,
// and sound.
#include <memory>
#include <string>

namespace engine {

class Window {
  public:
    Window();
    ~Window();
    // False (with a reason) when there is no display or no OpenGL 3.3.
    bool open(int width, int height, std::string& error);
    // Handles window and input events; false once the window was closed.
    bool pumpEvents();
    // Draws the current state of the world; swap() then shows it. (Sound plays through the audio device,
    // which takes its state at the end of each frame.)
    void present();
    // Reads what present() drew; call before swap().
    bool screenshot(const std::string& pngPath);
    // Asks for what present() drew to be shown: it is, as the next present() begins, so that the driver
    // can finish drawing it while the game works out the next frame.
    void swap();
    // Waits for the display's refresh at each swap (interactive play); false when the driver cannot.
    bool setVsync(bool on);
    // Interactive play takes the saved window size and fullscreen from the settings (and saves F11's
    // choice); a scripted run keeps the size it was given. Vsync follows the settings either way.
    void followSavedDisplayMode(bool on);
    // After a game frame of dt seconds: a crash of the player's car shakes the gamepad.
    void rumbleFrame(float dt);
    // F12 was pressed since the last call: the player asks for a picture of the screen.
    bool takeScreenshotRequest();
    int missingGlyphs() const;
    int textsDrawn() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when a display server is reachable from this process.
bool displayAvailable();

} // namespace engine
