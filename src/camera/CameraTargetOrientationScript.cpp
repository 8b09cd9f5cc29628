/*
 * Turns each frame's touches into either a swing around the target or a change of field of view,
 * chosen in lateUpdate by the number of fingers. start finds the camera and measures the offset
 * from the target; after that swing alone turns the offset, and pinch changes nothing but the
 * field of view. The easing advances only in frames with a single touch, so lifting the finger
 * stops the camera where it is.
 */
#include "camera/CameraTargetOrientationScript.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using engine::Input;
using engine::Vec3;

void CameraTargetOrientationScript::start() {
    camera_.reset(gameObject().getComponent<engine::Camera>());
    if (!target) {
        engine::Log::warning("CameraTargetOrientationScript on " + gameObject().name() +
                             ": no target to look at");
        // The camera was looked up before this exit, so pinching still works without a target,
        // while swing gives up at its own check.
        return;
    }
    const Vec3 focus = target->transform().position();
    // Measured from the scene's placement, which replaces any value the registered field held.
    _cameraOffset = transform().position() - focus;
    transform().lookAt(focus);
}

void CameraTargetOrientationScript::lateUpdate() {
    const auto& touches = Input::touches();
    if (enableRotation && touches.size() == 1)
        swing(touches[0].deltaPosition.x);
    else if (touches.size() == 2)
        pinch();
}

void CameraTargetOrientationScript::swing(float horizontalMovement) {
    if (!target) return;
    // Any swipe of a pixel or more a frame swings by the full speed; only slower ones swing less.
    const float angle = std::clamp(horizontalMovement, -1.0f, 1.0f) * rotationSpeedTouch;
    // At the default speed of 5, a movement of 0.4 pixels turns by 2 degrees; one of 3 is clamped
    // to 1 and turns by 5.
    const engine::Quat turn = engine::Quat::angleAxis(angle, Vec3::up());
    const Vec3 focus = target->transform().position();
    // The destination uses the offset from before this frame's turn, so it trails the swipe by a frame.
    const Vec3 destination = focus + _cameraOffset;
    _cameraOffset = turn * _cameraOffset;
    transform().setPosition(engine::slerp(transform().position(), destination, _smoothness));
    // Aimed after the move, because the eased position differs from both the old place and the
    // destination.
    transform().lookAt(focus);
}

void CameraTargetOrientationScript::pinch() {
    if (!camera_) {
        engine::Log::warnOnce("CameraTargetOrientationScript.camera", "CameraTargetOrientationScript on " +
                                                                          gameObject().name() +
                                                                          ": no camera to zoom");
        return;
    }
    const auto& t = Input::touches();
    // Last frame's finger positions are recovered from the deltas, so no pinch state is kept.
    // Fingers going from 200 to 220 pixels apart give (200 - 220) * 0.5 = -10, taking a view of 60
    // degrees to 50.
    const float before =
        ((t[0].position - t[0].deltaPosition) - (t[1].position - t[1].deltaPosition)).length();
    const float now = (t[0].position - t[1].position).length();
    // Spreading the fingers narrows the view (zooms in).
    camera_->fieldOfView =
        std::clamp(camera_->fieldOfView + (before - now) * zoomSpeedTouch, kMinFieldOfView, kMaxFieldOfView);
}

namespace {
const engine::ComponentRegistrar<CameraTargetOrientationScript>
    reg("CameraTargetOrientationScript", [](auto& t) {
        t.field("enableRotation", &CameraTargetOrientationScript::enableRotation);
        t.field("target", &CameraTargetOrientationScript::target);
        t.field("_smoothness", &CameraTargetOrientationScript::_smoothness);
        t.field("_cameraOffset", &CameraTargetOrientationScript::_cameraOffset);
        t.field("rotationSpeedTouch", &CameraTargetOrientationScript::rotationSpeedTouch);
        t.field("zoomSpeedTouch", &CameraTargetOrientationScript::zoomSpeedTouch);
    });
} // namespace
