#pragma once
// Facts about the running application and the one way it reaches outside: opening an address.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

class Application {
  public:
    static std::string version();
    // From the "platform" setting: "android" emulates the phone (touch orbit camera, touch controls).
    static RuntimePlatform platform();
    static bool isMobile() { return platform() == RuntimePlatform::Android; }
    // Headless runs log "open-url <address>" instead of starting a program.
    static void setHeadless(bool headless);
    static bool headless();
    // Opens http and https addresses and the game's page on the markets whose schemes "open_url_schemes"
    // names ("myket://details?id=com.example.game"); anything else, and any address with a blank or a
    // control character, is refused with a console message. The address is handed to the opener as one
    // argument, never to a shell.
    static bool openUrl(const std::string& address);
    static bool urlAllowed(std::string_view address);
    static void quit() { quitRequested_ = true; }
    // What the game asks of the device: a frame-rate target (-1: the platform's own) and a screen that
    // never dims or sleeps while the game runs.
    static inline int targetFrameRate = -1;
    static inline bool screenNeverSleeps = false;
    static bool quitRequested() { return quitRequested_; }

  private:
    static inline bool quitRequested_ = false;
};

} // namespace engine
