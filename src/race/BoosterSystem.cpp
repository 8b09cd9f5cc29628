/*
 * Turns a held button into a timed push on the car. The press and release handlers only flip
 * boostClick. The update reads that flag each frame, drains NitroTime, and drives the push, the
 * flames and the gauge. The car and flames are looked up by a routine one second after start, so
 * their references can be empty and are tested at each use.
 */
#include "race/BoosterSystem.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
// Null when either the object or its particle system is missing, which the users of N1 and N2
// allow for.
ParticleSystem* flame(std::string_view name) {
    GameObject* o = World::instance().find(name);
    return o ? o->getComponent<ParticleSystem>() : nullptr;
}
} // namespace

void BoosterSystem::start() {
    // The gauge's range follows the charge the scene set, so it must be taken before the first
    // drain.
    if (Slider* gauge = NitroLevel.get()) gauge->maxValue = NitroTime;
    startRoutine(findCar());
}

// The car is built by the scene's start-up; a second is enough for it and its flames to exist.
Routine BoosterSystem::findCar() {
    co_await wait(1.0f);
    N1 = flame("Nitro");
    N2 = flame("Nitro (1)");
    GameObject* car = World::instance().findWithTag("Player");
    Player = car ? car->getComponent<Rigidbody>() : nullptr;
}

// The charge is drained before it is tested again. With 0.01 s left and a 0.016 s frame, NitroTime
// becomes -0.006, the car gets one last push, and the block below shuts the button and flames in
// that same frame. From the next frame the first branch is closed, even if boostClick is still
// true.
void BoosterSystem::update() {
    if (boostClick && NitroTime > 0) {
        NitroTime -= Time::deltaTime();
        if (Slider* gauge = NitroLevel.get()) gauge->setValue(NitroTime);
        if (ParticleSystem* p = N1.get(); p && !p->isPlaying()) p->play();
        if (ParticleSystem* p = N2.get(); p && !p->isPlaying()) p->play();
        pushCar(kPush);
    } else {
        // Zero is passed on as well, so that the controller learns that the boost has ended.
        pushCar(0);
    }
    // Runs again on every frame after the charge is spent; the repeated assignments change nothing
    // further.
    if (NitroTime <= 0) {
        if (Button* button = BoostBtn.get()) {
            button->interactable = false;
            if (Image* image = button->gameObject().getComponent<Image>()) image->raycastTarget = false;
        }
        if (Image* gauge = RedLevel.get()) gauge->color = Color{1, 0, 0, 60.0f / 255.0f};
        stopFlames();
    }
}

// Through the car's controller, which pushes along the ground while the wheels touch it; a car without
// one is pushed along its forward axis.
void BoosterSystem::pushCar(float acceleration) {
    Rigidbody* body = Player.get();
    // No body is known during the first second, or when no object is tagged "Player".
    if (!body) return;
    if (auto* car = body->gameObject().getComponent<VehicleController>())
        car->setBoost(acceleration);
    else if (acceleration != 0)
        body->addForce(body->transform().forward() * acceleration, ForceMode::Acceleration);
}

void BoosterSystem::ClickDown() {
    boostClick = true;
}

// The flames stop at once, while the push ends with the next update.
void BoosterSystem::ClickUp() {
    boostClick = false;
    stopFlames();
}

void BoosterSystem::stopFlames() {
    if (ParticleSystem* p = N1.get(); p && p->isPlaying()) p->stop();
    if (ParticleSystem* p = N2.get(); p && p->isPlaying()) p->stop();
}

namespace {
const ComponentRegistrar<BoosterSystem> reg("BoosterSystem", [](auto& t) {
    t.field("NitroLevel", &BoosterSystem::NitroLevel);
    t.field("BoostBtn", &BoosterSystem::BoostBtn);
    t.field("RedLevel", &BoosterSystem::RedLevel);
    t.field("NitroTime", &BoosterSystem::NitroTime);
    t.field("boostClick", &BoosterSystem::boostClick);
    t.field("N1", &BoosterSystem::N1);
    t.field("N2", &BoosterSystem::N2);
    t.field("Player", &BoosterSystem::Player);
    t.method("ClickDown", &BoosterSystem::ClickDown);
    t.method("ClickUp", &BoosterSystem::ClickUp);
});
} // namespace
