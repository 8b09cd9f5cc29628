#pragma once
// Input state for the frame: named axes and buttons (on-screen controls and keys), the pointer, mouse
// buttons, touches and the tilt sensor. The runner or the window writes it; the game reads it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // "Mouse X" and "Mouse Y" add the pointer's movement this frame (kMouseAxisPerPixel per pixel) and
    // "Mouse ScrollWheel" the wheel's movement to whatever is fed under those names.
    static float axis(std::string_view name);
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static void setAxis(std::string_view name, float value);
    // Named virtual buttons ("Fire1", on-screen pedals): held, pressed this frame, released this frame.
    static bool button(std::string_view name);
    static bool buttonDown(std::string_view name);
    static bool buttonUp(std::string_view name);
    static void setButton(std::string_view name, bool down);
    // Keyboard keys by name ("space", "left", "a").
    static bool key(std::string_view name);
    static bool keyDown(std::string_view name);
    static bool keyUp(std::string_view name);
    static void setKey(std::string_view name, bool down);
    // As fed, before this frame's edges are taken (what the key bindings read).
    static bool keyHeld(std::string_view name);

    static Vec2 pointer();
    static void setPointer(Vec2 p);
    static Vec2 pointerDelta();
    static bool mouseButton(int b);
    static bool mouseButtonDown(int b);
    static bool mouseButtonUp(int b);
    static void setMouseButton(int b, bool down);
    static float scrollDelta();
    static void addScroll(float d);

    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }
    // Feeds a finger: phase Began, Moved or Ended; ended fingers disappear the frame after.
    static void setTouch(int fingerId, Vec2 position, TouchPhase phase);
    static void clearTouches();

    static Vec3 acceleration();
    static void setAcceleration(Vec3 a);

    // Called by the world at the start of every frame.
    static void beginFrame();
    static void reset();
};

} // namespace engine
