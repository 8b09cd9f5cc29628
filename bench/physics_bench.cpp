// Physics: one 0.02 s step with 20 computer-driven cars of four wheels each on the test track, and the
// parts of it (the wheels alone, a ray cast against the track).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WaypointRoute.h"

using namespace engine;

namespace {

// The test track with `cars` cars spread along the route, driving, after a few seconds to settle; false when
// the track or its car did not load.
bool setUpTrack(int cars) {
    World& w = World::instance();
    engine::GameLoop::resetAll();
    Log::setEcho(false);
    AssetDatabase::instance().clearRoots();
    AssetDatabase::instance().addRoot(RACEGAME_TEST_DATA "/assets");
    if (!w.loadSceneNow("TestTrack")) return false;
    w.frame(0.02);
    auto* route = w.findComponent<WaypointRoute>();
    auto prefab = AssetDatabase::instance().get<PrefabAsset>("template", "test_car");
    if (!route || !prefab) return false;
    for (int i = 0; i < cars; ++i) {
        float s = route->length() * float(i) / float(cars);
        Vec3 p = route->positionAt(s);
        Vec3 d = route->directionAt(s);
        GameObject* car = w.instantiate(*prefab, {p.x, 0.1f, p.z}, Quat::lookRotation(d));
        car->getComponent<VehicleController>()->controlMode = ControlMode::Computer;
        AiDriver::engage(*car, true)->laneOffset = i % 2 ? 2.5f : -2.5f;
    }
    for (int i = 0; i < 250; ++i)
        w.frame(0.02);
    return true;
}

// The whole fixed step: the drivers and controllers (fixedUpdate), then the physics step.
void BM_PhysicsStep20Cars(benchmark::State& state) {
    if (!setUpTrack(20)) return state.SkipWithError("the test track did not load");
    for (auto _ : state)
        World::instance().frame(0.02);
    state.counters["cars"] = 20;
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_PhysicsStep20Cars)->Unit(benchmark::kMicrosecond);

// The whole fixed step with more and more cars: the cost per car ("perCar") should stay flat, since no work
// of the step pairs every car with every other.
void BM_PhysicsStepPerCar(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    if (!setUpTrack(cars)) return state.SkipWithError("the test track did not load");
    std::vector<VehicleController*> placed;
    for (auto* root : World::instance().activeScene().roots())
        root->getComponentsInChildren(placed);
    if (static_cast<int>(placed.size()) != cars) return state.SkipWithError("not every car was placed");
    for (auto _ : state)
        World::instance().frame(0.02);
    state.counters["cars"] = cars;
    // Seconds of step per car, shown with its SI prefix (10u is 10 microseconds).
    state.counters["perCar"] =
        benchmark::Counter(static_cast<double>(cars),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_PhysicsStepPerCar)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMicrosecond);

// The physics step alone (the drivers' last inputs stay on the wheels).
void BM_PhysicsOnly20Cars(benchmark::State& state) {
    if (!setUpTrack(20)) return state.SkipWithError("the test track did not load");
    int n = 0;
    for (auto _ : state) {
        PhysicsWorld::instance().physicsStep(0.02f);
        // Every so often let the drivers steer again, so the cars stay on the road.
        if (++n % 25 == 0) {
            state.PauseTiming();
            World::instance().frame(0.02);
            state.ResumeTiming();
        }
    }
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_PhysicsOnly20Cars)->Unit(benchmark::kMicrosecond);

void BM_RaycastDownOntoTheTrack(benchmark::State& state) {
    if (!setUpTrack(0)) return state.SkipWithError("the test track did not load");
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 200 ? 0 : x + 0.7f;
        benchmark::DoNotOptimize(
            Physics::raycast({x, 5, 100}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, hit));
    }
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_RaycastDownOntoTheTrack);

} // namespace
