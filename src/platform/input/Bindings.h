#pragma once
// Keyboard keys bound to the drive's actions, changeable by the player and saved ("Key.<action>" in the
// saved progress). Every frame, before the input edges are taken, the held keys become the axes
// "Horizontal" (steer) and "Vertical" (throttle, brake) and the buttons named after the other actions; each
// is written only when its keys change, so on-screen pedals and a gamepad keep what they set. The handbrake
// also holds "Brake" and "Jump" (the pursuit car's), and the steering leans the emulated phone for tilt.
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct BoundAction {
    const char* name;       // "Throttle"; also the Input button it holds, except the steering and pedals
    const char* defaultKey; // a key name as Input has them ("up", "left shift")
    const char* secondKey;  // a fixed second key (W, A, S, D for the steering and pedals), or ""
};

class Bindings {
  public:
    static std::span<const BoundAction> actions();
    // The key bound to an action (the saved one, else the default); "" for an unknown action.
    static std::string keyFor(std::string_view action);
    // Binds and saves; a key already bound to another action is taken from it (that one gets this one's
    // old key), so no key does two things.
    static void bind(std::string_view action, std::string_view key);
    // The next key pressed becomes the action's (Escape gives up): the settings' "press a key".
    static void capture(std::string_view action);
    static const std::string& capturing(); // "" when not capturing
    // Called by the event system for a key press while capturing; true when it took the key.
    static bool offer(std::string_view key);
    // Called by Input at the start of every frame.
    static void apply();
    static void reset();
};

} // namespace engine
