#include "frontend/DriveControls.h"

#include "camera/CameraChanger.h"
#include "frontend/PauseMenu.h"
#include "platform/core/Register.h"
#include "platform/input/Input.h"
#include "race/BoosterSystem.h"

using engine::Input;

void DriveControls::update() {
    // The pause menu stops the clock but not this: while it is open the drive's buttons do nothing.
    if (PauseMenu* p = Pause.get(); p && p->isOpen()) return;
    if (Input::buttonDown("Pause") && Pause) Pause->Open();
    if (BoosterSystem* b = Booster.get()) {
        if (Input::buttonDown("Nitro")) b->ClickDown();
        if (Input::buttonUp("Nitro")) b->ClickUp();
    }
    if (CameraChanger* c = Camera.get()) {
        if (Input::buttonDown("Camera")) c->ChangeCamera();
        if (Input::buttonDown("LookBack")) c->BackCamera();
    }
}

namespace {
const engine::ComponentRegistrar<DriveControls> reg("DriveControls", [](auto& t) {
    t.field("Booster", &DriveControls::Booster);
    t.field("Camera", &DriveControls::Camera);
    t.field("Pause", &DriveControls::Pause);
});
} // namespace
