/*
 * Sets up the intro from the saved game mode: start() leaves the scene's own animation in charge,
 * or disables it and poses the camera with CamAnim2. That call sets CamMove1, the flag fixedUpdate
 * waits for before it lowers the camera each physics step. The first such step also starts the
 * routine that later disables the Camera component.
 */
#include "race/StartModeAnim.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "progress/PrefKeys.h"

using namespace engine;

void StartModeAnim::start() {
    PrefsStore& prefs = PrefsStore::instance();
    // Applied before the mode test, so both modes get the saved quality.
    QualitySettings::setQualityLevel(prefs.getInt(progress::kGameQuality), true);
    if (prefs.getString(progress::kGameMode) != "Time") return;
    Player = World::instance().find("Waypoint 000");
    // Either kind of animation would keep writing the transform and override the pose set below.
    if (auto* clip = gameObject().getComponent<Animation>()) clip->setEnabled(false);
    if (auto* states = gameObject().getComponent<Animator>()) states->setEnabled(false);
    if (auto* camera = gameObject().getComponent<Camera>()) camera->fieldOfView = 75;
    if (!Player) {
        // Without a first waypoint there is nothing to descend to: go straight to the count-down.
        Log::warning("StartModeAnim: no \"Waypoint 000\" in the scene; the intro is skipped");
        if (auto* camera = gameObject().getComponent<Camera>()) camera->setEnabled(false);
        return;
    }
    CamAnim2();
}

void StartModeAnim::CamAnim2() {
    if (!Player) return;
    // A waypoint at local (100, 0, 50) puts the camera at (85.5, 8, 46).
    transform().setLocalPosition(Player->transform().localPosition() + Vec3{-14.5f, 8, -4});
    transform().setLocalEulerAngles({18, 90, 0});
    CamMove1 = true;
}

void StartModeAnim::CamAnim1() {
    if (!Player) return;
    transform().setLocalPosition(Player->transform().position() + Vec3{7, 1.1f, 1.8f});
    transform().setLocalEulerAngles({0, 228, 0});
}

void StartModeAnim::fixedUpdate() {
    if (!CamMove1) return;
    transform().translate(Vec3::down() * (CamSpeed * Time::fixedDeltaTime()));
    // fixedUpdate runs many times during the descent; this flag lets only the first run start the
    // switch-off routine.
    if (!descending_) {
        descending_ = true;
        startRoutine(switchOffLater());
    }
}

Routine StartModeAnim::switchOffLater() {
    co_await wait(kDescentSeconds);
    if (auto* camera = gameObject().getComponent<Camera>()) camera->setEnabled(false);
}

namespace {
const ComponentRegistrar<StartModeAnim> reg("StartModeAnim", [](auto& t) {
    t.field("Player", &StartModeAnim::Player);
    t.field("CamSpeed", &StartModeAnim::CamSpeed);
    t.field("CamMove1", &StartModeAnim::CamMove1);
    t.method("CamAnim1", &StartModeAnim::CamAnim1);
    t.method("CamAnim2", &StartModeAnim::CamAnim2);
});
} // namespace
