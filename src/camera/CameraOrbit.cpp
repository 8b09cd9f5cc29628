#include "camera/CameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

using engine::Input;

namespace {
// Fixed per-frame gain: the orbit speed follows the pointer's movement, not the frame time.
constexpr float kAxisStep = 0.02f;
// Touch screens report the pointer in device pixels; above 200 dpi the excluded corner grows with them.
constexpr float kReferenceDpi = 200;
} // namespace

float CameraOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void CameraOrbit::start() {
    const engine::Vec3 e = transform().eulerAngles();
    x = e.y;
    // Euler angles read back in [0, 360): a camera tilted up by 10 degrees reads 350, which the pitch limits
    // would snap to the top. Read it as the signed angle it is.
    y = e.x > 180 ? e.x - 360 : e.x;
}

void CameraOrbit::lateUpdate() {
    if (distance < kMinDistance) distance = kMinDistance;
    // Turning the wheel away from the player brings the camera nearer.
    distance -= 2 * Input::axis("Mouse ScrollWheel");

    if (target && (Input::mouseButton(0) || Input::mouseButton(1))) {
        const float dpi = engine::Screen::dpi();
        const float k = dpi < kReferenceDpi ? 1.0f : dpi / kReferenceDpi;
        const engine::Vec2 p = Input::pointer();
        // The pointer counts from the bottom-left corner; the excluded rectangle hangs from the top-left.
        if (p.x < kExcludedWidth * k &&
            static_cast<float>(engine::Screen::height()) - p.y < kExcludedHeight * k)
            return;
        engine::Cursor::setVisible(false);
        engine::Cursor::setLockState(engine::CursorLockMode::Locked);
        x += Input::axis("Mouse X") * xSpeed * kAxisStep;
        y -= Input::axis("Mouse Y") * ySpeed * kAxisStep;
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        place();
    } else {
        engine::Cursor::setVisible(true);
        engine::Cursor::setLockState(engine::CursorLockMode::None);
    }

    if (std::fabs(prevDistance - distance) > 0.001f) {
        prevDistance = distance;
        place();
    }
}

void CameraOrbit::place() {
    if (!target) return;
    const engine::Quat r = engine::Quat::euler(y, x, 0);
    transform().setRotation(r);
    transform().setPosition(target->transform().position() + r * engine::Vec3{0, 0, -distance});
}

namespace {
const engine::ComponentRegistrar<CameraOrbit> reg("CameraOrbit", [](auto& t) {
    t.field("target", &CameraOrbit::target);
    t.field("distance", &CameraOrbit::distance);
    t.field("xSpeed", &CameraOrbit::xSpeed);
    t.field("ySpeed", &CameraOrbit::ySpeed);
    t.field("yMinLimit", &CameraOrbit::yMinLimit);
    t.field("yMaxLimit", &CameraOrbit::yMaxLimit);
    t.field("x", &CameraOrbit::x);
    t.field("y", &CameraOrbit::y);
    t.field("prevDistance", &CameraOrbit::prevDistance);
});
} // namespace
