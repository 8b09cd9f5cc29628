#include "garage/CarSelect.h"

#include "garage/CustomStore.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"

using namespace engine;

void CarSelect::awake() {}
void CarSelect::start() { World::instance().markPersistent(gameObject()); }
void CarSelect::update() {}

namespace {
const ComponentRegistrar<CarSelect> reg("CarSelect", [](auto& t) {
    t.field("Cars", &CarSelect::Cars);
    t.field("CarsLock", &CarSelect::CarsLock);
    t.field("CarsPrice", &CarSelect::CarsPrice);
    t.field("CarPriceGem", &CarSelect::CarPriceGem);
    t.field("CarsGranted", &CarSelect::CarsGranted);
    t.field("CarsCanPlay", &CarSelect::CarsCanPlay);
    t.field("SpawnPoint", &CarSelect::SpawnPoint);
    t.field("CurrentCar", &CarSelect::CurrentCar);
    t.field("CarIndex", &CarSelect::CarIndex);
    t.field("CustomStore", &CarSelect::CustomStore);
});
} // namespace
