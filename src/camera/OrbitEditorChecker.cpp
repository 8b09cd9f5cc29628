/*
 * Switches between the two orbit cameras once, at start, and only on a mobile platform.
 */
#include "camera/OrbitEditorChecker.h"

#include "camera/CameraOrbit.h"
#include "camera/CameraTargetOrientationScript.h"
#include "platform/app/Application.h"
#include "platform/core/Register.h"

void OrbitEditorChecker::start() {
    if (!engine::Application::isMobile()) return;
    // Each reference is checked by itself, so a scene with only one of the cameras still has that
    // one switched.
    if (AndroidCam) AndroidCam->setEnabled(true);
    if (EditorCam) EditorCam->setEnabled(false);
}

namespace {
const engine::ComponentRegistrar<OrbitEditorChecker> reg("OrbitEditorChecker", [](auto& t) {
    t.field("EditorCam", &OrbitEditorChecker::EditorCam);
    t.field("AndroidCam", &OrbitEditorChecker::AndroidCam);
});
} // namespace
