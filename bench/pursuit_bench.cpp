// Pursuit kit figures: a frame of the pursuit scene with 12 kit cars and the helicopter, and one dent of a
// 10,000-vertex body mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "pursuit/ISpeed.h"
#include "pursuit/Spawner.h"

namespace {

using engine::Vec3;

// The scene's 8 cars, 4 more traffic cars, no spawning, and the user's car on its route; warmed up until
// every car has touched the ground and the countdown is over.
bool bootPursuitWithTwelveCars() {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    if (!engine::GameLoop::boot("Pursuit")) return false;
    auto& world = engine::World::instance();
    if (auto* s = world.findComponent<pursuit::Spawner>()) s->CountMax = 0;
    auto traffic =
        engine::AssetDatabase::instance().get<engine::PrefabAsset>("template", "pursuit/traffic_car");
    for (int i = 0; i < 4; ++i)
        world.instantiate(*traffic, {-250.0f, 0.2f, -150.0f + 60.0f * i}, engine::Quat::identity());
    engine::GameLoop::frame(1.0 / 60.0);
    if (auto* user = world.find("UserCar"))
        if (auto* s = user->getComponent<pursuit::ISpeed>()) s->controlMode = pursuit::ControlMode::AI;
    for (int i = 0; i < 600; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    return true;
}

void BM_PursuitFrameTwelveCarsAndHelicopter(benchmark::State& state) {
    if (!bootPursuitWithTwelveCars()) return state.SkipWithError("the pursuit scene did not load");
    std::vector<pursuit::ISpeed*> cars;
    for (auto* root : engine::World::instance().activeScene().roots())
        root->getComponentsInChildren(cars);
    state.counters["cars"] = static_cast<double>(cars.size());
    if (cars.size() < 12) return state.SkipWithError("fewer than 12 kit cars in the pursuit scene");
    const long allocationsBefore = testsupport::allocationsSoFar();
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    // Heap allocations per frame over the timed frames (0 is the aim).
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(testsupport::allocationsSoFar() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_PursuitFrameTwelveCarsAndHelicopter)->Unit(benchmark::kMicrosecond);

// A body of 10,000 vertices on a sphere of radius 1 round the car's origin, dented at its front.
void BM_DentTenThousandVertices(benchmark::State& state) {
    engine::Log::setEcho(false);
    auto& world = engine::World::instance();
    engine::GameLoop::resetAll();
    std::vector<Vec3> vertices;
    vertices.reserve(10000);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            float th = engine::kPi * (i + 0.5f) / 100, ph = 2 * engine::kPi * j / 100;
            vertices.push_back({std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)});
        }
    auto mesh = engine::Mesh::create();
    mesh->setVertices(vertices);
    engine::GameObject* car = world.createObject("Car");
    engine::GameObject* body = world.createObject("Body");
    body->transform().setParent(&car->transform(), false);
    body->addComponent<engine::MeshFilter>()->setSharedMesh(mesh);
    auto* kit = car->addComponent<pursuit::ISpeed>();
    world.frame(1.0 / 60.0);
    float force = 0.001f; // small pushes, so that the body keeps its shape over many iterations
    for (auto _ : state)
        kit->OnMeshForce(Vec3{0, 0, 1}, force);
    state.counters["dented"] =
        static_cast<double>(kit->dentedVertices()) / static_cast<double>(state.iterations());
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_DentTenThousandVertices)->Unit(benchmark::kMicrosecond);

} // namespace
