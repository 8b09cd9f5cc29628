#include "race/StopGame.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
VehicleController* controllerOf(GameObject* car) {
    return car ? car->getComponent<VehicleController>() : nullptr;
}
} // namespace

void StopGame::start() {
    startRoutine(findCar());
    // Five tracks are drawn from, whatever the list holds; a shorter list plays its last one.
    int k = Random::range(0, 5);
    if (Music.empty()) {
        Log::warning("StopGame: no music clips");
        return;
    }
    if (k >= static_cast<int>(Music.size())) k = static_cast<int>(Music.size()) - 1;
    if (AudioSource* source = PlayerSound.get()) {
        source->clip = Music[k];
        source->play();
    }
}

Routine StopGame::findCar() {
    co_await wait(0.2f);
    CarC = World::instance().findWithTag("Player");
    // The on-screen controls write the same axes the touch mode reads.
    if (VehicleController* c = controllerOf(CarC.get())) c->controlMode = ControlMode::Touch;
}

void StopGame::StopGameF(float time) {
    Time::setTimeScale(time);
}

void StopGame::leave() {
    World::instance().destroyAll();
    Time::setTimeScale(1);
    World::instance().loadScene(kLeaveScene);
}

void StopGame::exit() {
    leave();
}
void StopGame::exitCity() {
    leave();
}

void StopGame::ControlChangerSensor() {
    if (VehicleController* c = controllerOf(CarC.get())) c->controlMode = ControlMode::Tilt;
}

void StopGame::ControlChangerHand() {
    if (VehicleController* c = controllerOf(CarC.get())) c->controlMode = ControlMode::Touch;
}

namespace {
const ComponentRegistrar<StopGame> reg("StopGame", [](auto& t) {
    t.field("CarC", &StopGame::CarC);
    t.field("Music", &StopGame::Music);
    t.field("PlayerSound", &StopGame::PlayerSound);
    // The game's time scale, for the runner's checks of pauses and of the finish's slow motion.
    t.property("timeScale", [](StopGame&) { return Time::timeScale(); });
    t.method("StopGameF", &StopGame::StopGameF);
    t.method("exit", &StopGame::exit);
    t.method("exitCity", &StopGame::exitCity);
    t.method("ControlChangerSensor", &StopGame::ControlChangerSensor);
    t.method("ControlChangerHand", &StopGame::ControlChangerHand);
});
} // namespace
