#pragma once
// What a gamepad means to the game, apart from the device layer that reads it: the drive's controls from
// its sticks, triggers and buttons, the menu keys its d-pad, stick and face buttons stand for (with a held
// direction repeating), and how hard it rumbles when the player's car crashes.
#include <array>
#include <string_view>

#include "platform/math/Math.h"

namespace engine {

struct PadState {
    float leftX = 0, leftY = 0;              // -1..1, y up
    float leftTrigger = 0, rightTrigger = 0; // 0..1
    bool a = false, b = false, x = false, y = false;
    bool leftShoulder = false, rightShoulder = false;
    bool back = false, start = false, rightStick = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
};

// The drive: the left stick (or the d-pad) steers, the right trigger is the throttle and the left one the
// brake, A the nitro, X the handbrake, Y puts the car back on the road, the left shoulder changes the camera,
// the right one looks back, and Start pauses.
struct PadDrive {
    float steer = 0, pedal = 0; // pedal: throttle minus brake
    bool handbrake = false, nitro = false, camera = false, lookBack = false, recover = false, pause = false;
};
PadDrive padDrive(const PadState& s);

// The menu keys a pad presses: up, down, left, right (the d-pad or the stick pushed past half way, again
// every 0.12 s after a 0.4 s hold), "return" (A) and "escape" (B). Feed it every frame.
class PadMenuKeys {
  public:
    // Calls press(name) for each key pressed this frame.
    template <class F> void update(const PadState& s, double now, F&& press) {
        const std::array<bool, 6> held = directionsAndButtons(s);
        static constexpr std::string_view kNames[6] = {"up", "down", "left", "right", "return", "escape"};
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i] && (!held_[i] || (i < 4 && now >= next_[i]))) {
                press(kNames[i]);
                next_[i] = now + (held_[i] ? kRepeat : kFirstRepeat);
            }
            held_[i] = held[i];
        }
    }
    static constexpr double kFirstRepeat = 0.4, kRepeat = 0.12;

  private:
    static std::array<bool, 6> directionsAndButtons(const PadState& s);
    std::array<bool, 6> held_{};
    std::array<double, 6> next_{};
};

// The rumble (0..1) for a change of the car's velocity over one frame of dt seconds: nothing below a
// deceleration of 30 m/s² (braking hard), full at 150 m/s² and above.
float crashRumble(Vec3 before, Vec3 after, float dt);

} // namespace engine
