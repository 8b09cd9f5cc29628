// A car at rest sleeps (WheelRest.h): asleep it ends up exactly where its steps would have taken it, and
// whatever could change its next step wakes it first.
#include <functional>
#include <string>

#include "VehicleTestSupport.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelRest.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

class CarSleepTest : public DriveTest {
  protected:
    static bool asleep(const Rigidbody* body) {
        for (const auto& b : PhysicsWorld::instance().bodies())
            if (b->rigidbody == body) return WheelRest::asleep(*b);
        return false;
    }
    // The test car braked as the garage holds it, engine off, no input.
    VehicleController* heldCar() {
        VehicleController* c = car({0, 0.1f, 0});
        if (!c) return nullptr;
        c->startEngineOnCreate = false;
        c->controlMode = ControlMode::Computer;
        for (int i = 0; i < c->wheelCount(); ++i)
            c->wheel(i)->brakeTorque = 1000;
        return c;
    }
    // A plain four-wheeled box, braked: it comes to rest bit for bit.
    static Rigidbody* boxCar() {
        GameObject* o = World::instance().createObject("BoxCar");
        o->transform().setPosition({0, 0.6f, 0});
        auto* body = o->addComponent<Rigidbody>();
        body->mass = 1000;
        o->addComponent<BoxCollider>()->size = {1.6f, 0.4f, 3.6f};
        const Vec3 corners[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (const Vec3& at : corners) {
            GameObject* w = World::instance().createObject("Wheel");
            w->transform().setParent(&o->transform(), false);
            w->transform().setLocalPosition(at);
            auto* wheel = w->addComponent<Wheel>();
            wheel->radius = 0.35f;
            wheel->suspensionDistance = 0.2f;
            wheel->suspensionSpring = {35000, 4500, 0.5f};
            wheel->brakeTorque = 1000;
        }
        return body;
    }
    // A still box with a kinematic body: within `gap` metres of the car's side it keeps the car awake
    // without touching it or its wheel rays.
    static GameObject* post(const Vec3& at) {
        GameObject* o = World::instance().createObject("Post");
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = {0.2f, 2, 0.2f};
        o->addComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
};

// The same drive with a post far away (the car sleeps while it waits) and with one beside it (it never
// does): every position and velocity along the way is the same to the bit.
TEST_F(CarSleepTest, ASleepingCarDrivesOffExactlyAsOneThatStayedAwake) {
    struct Sample {
        Vec3 position, velocity;
    };
    auto drive = [&](float postX, bool& slept) {
        engine::GameLoop::resetAll();
        testsupport::resetWorldWithTestAssets();
        ground({}, 0, {60, 1, 400});
        Rigidbody* c = boxCar();
        post({postX, 1, 0});
        std::vector<Wheel*> wheels;
        c->gameObject().getComponentsInChildren<Wheel>(wheels);
        std::vector<Sample> out;
        slept = false;
        for (int i = 0; i < 300; ++i) {
            run(0.02f);
            slept = slept || asleep(c);
            out.push_back({c->transform().position(), c->velocity()});
        }
        for (Wheel* w : wheels) {
            w->brakeTorque = 0;
            w->motorTorque = 300;
        }
        for (int i = 0; i < 100; ++i) {
            run(0.02f);
            out.push_back({c->transform().position(), c->velocity()});
        }
        return out;
    };
    bool sleptFar = false, sleptNear = false;
    const std::vector<Sample> far = drive(30, sleptFar);
    const std::vector<Sample> near = drive(1.3f, sleptNear);
    EXPECT_TRUE(sleptFar);
    EXPECT_FALSE(sleptNear);
    ASSERT_EQ(far.size(), near.size());
    for (size_t i = 0; i < far.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(far[i].position, near[i].position);
        EXPECT_EQ(far[i].velocity, near[i].velocity);
    }
    EXPECT_GT(far.back().position.z, 1.0f); // it did drive off
}

// Each of these wakes a sleeping car at the next step; the car, once awake, is stepped again.
TEST_F(CarSleepTest, InputForcesPlacementsTuningAndNeighboursWakeIt) {
    struct Case {
        const char* what;
        std::function<void(VehicleController&, GameObject& floor)> disturb;
    };
    const Case cases[] = {
        {"motor torque", [](VehicleController& c, GameObject&) { c.wheel(0)->motorTorque = 50; }},
        {"brake released", [](VehicleController& c, GameObject&) { c.wheel(1)->brakeTorque = 0; }},
        {"steering", [](VehicleController& c, GameObject&) { c.wheel(0)->steerAngle = 10; }},
        {"suspension", [](VehicleController& c, GameObject&) { c.wheel(2)->suspensionDistance += 0.05f; }},
        {"friction",
         [](VehicleController& c, GameObject&) { c.wheel(3)->sidewaysFriction.stiffness = 0.5f; }},
        {"force",
         [](VehicleController& c, GameObject&) {
             c.body()->addForce({0, 0, 10});
         }},
        {"velocity",
         [](VehicleController& c, GameObject&) {
             c.body()->setVelocity({0, 0, 0.5f});
         }},
        {"placement",
         [](VehicleController& c, GameObject&) {
             c.body()->setPosition({0, 0.5f, 2});
         }},
        {"mass", [](VehicleController& c, GameObject&) { c.body()->mass *= 1.5f; }},
        {"ground moved",
         [](VehicleController&, GameObject& f) {
             f.transform().setPosition({0, -0.45f, 0});
         }},
        {"a body comes near",
         [](VehicleController&, GameObject&) {
             post({1.4f, 1, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::GameLoop::resetAll();
        testsupport::resetWorldWithTestAssets();
        GameObject* floor = ground({}, 0, {60, 1, 400});
        VehicleController* c = heldCar();
        ASSERT_TRUE(c);
        c->body()->settleToSleep = true;
        runUntil([&] { return asleep(c->body()); }, 10);
        ASSERT_TRUE(asleep(c->body()));
        run(0.5f);
        EXPECT_TRUE(asleep(c->body())); // nothing happened: it stays asleep
        k.disturb(*c, *floor);
        run(0.02f);
        EXPECT_FALSE(asleep(c->body()));
    }
}

} // namespace
