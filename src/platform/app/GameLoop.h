#pragma once
// Boots the engine for a program (the headless runner or the window) and drives its frames.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct GameOptions {
    std::string
        prefsPath; // empty: the "prefs_path" setting, then the per-user default; ":memory:" keeps nothing
    std::vector<std::pair<std::string, std::string>> settings; // --set key=value, applied over settings.json
    std::vector<std::filesystem::path> assetRoots;             // searched before the project's assets
    bool headless = true;
};

class GameLoop {
  public:
    // The game's first scene (GameManifest.h).
    static const std::string& firstScene();
    // Settings, asset folders, the store; every program calls this once.
    static void configure(const GameOptions& options);
    // Back to the state of a program that has just started, its settings and saved progress aside: no
    // objects, scenes, routines or time; no input held; assets load afresh; the render globals at their
    // defaults; no scene waiting behind the loading screen. Every boot and every test starts here.
    static void resetAll();
    // resetAll(), then loads `scene`; false (with a console message) when it cannot be loaded.
    static bool boot(const std::string& scene);
    // One frame of `dt` unscaled seconds: everything a frame does, in the order written at its definition.
    static void frame(double dt);
    // Work run after every frame, before the next one, on the game thread (the advert SDK's callbacks).
    static void addBetweenFrames(std::function<void()> work);
    // Called last in every frame with its unscaled seconds: the window draws the frame here. Headless
    // programs set none.
    static void setPresent(std::function<void(double dt)> present);
    // Flushes the store; call at exit.
    static void shutdown();
};

// While web requests are in flight the runner keeps simulated time from running ahead of the wall clock.
struct FramePacing {
    static inline int requestsInFlight = 0;
};

} // namespace engine
