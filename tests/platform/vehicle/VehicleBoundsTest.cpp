// What keeps a car inside the physically possible: in the air it follows gravity and drag alone, the
// ground it stands on decides its grip and rolling resistance, nitro pushes along the ground, a barrier
// stops it at any speed, and a held steering key turns it along the grip's limit.
#include <cmath>

#include "VehicleTestSupport.h"

#include "platform/app/GameLoop.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

class VehicleBoundsTest : public DriveTest {
  protected:
    void TearDown() override {
        Input::reset();
        DriveTest::TearDown();
    }
    static float horizontalSpeed(const Rigidbody& rb) {
        Vec3 v = rb.velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    static bool finite(const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

// Ten simulated minutes with the controller running: dropped from 50 m onto the ground, and driven off the
// end of a road at full throttle with the nitro held into a fall that never ends. In the air neither gains
// speed beyond free fall, and the speed along the ground never grows.
TEST_F(VehicleBoundsTest, InTheAirACarFollowsGravityAndDragAloneForTenMinutes) {
    struct Case {
        const char* name;
        Vec3 start;
        bool groundBelow; // the drop lands on ground; the road ends and nothing is below it
        float throttle, boost;
    } cases[] = {{"dropped from 50 m", {0, 50, 0}, true, 0, 0},
                 {"driven off the end", {0, 0.1f, 170}, false, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameLoop::resetAll();
        testsupport::resetWorldWithTestAssets();
        if (c.groundBelow)
            ground({}, 0, {200, 1, 200});
        else
            ground({0, 0, 100}, 0, {20, 1, 200}); // the road ends at z = 200
        VehicleController* car = this->car(c.start);
        ASSERT_TRUE(car);
        Rigidbody& rb = *car->body();
        car->setBoost(c.boost);
        Input::setAxis("Vertical", c.throttle);
        const float g = Physics::gravity().length();
        // Free flight: from the start of the drop to the first touch of the ground, and from the end of
        // the road on.
        bool landed = false, flying = c.groundBelow;
        float flightTime = 0, speedAtTakeOff = 0, groundSpeedAtTakeOff = 0, topSpeed = 0;
        for (int step = 0; step < 30000; ++step) {
            World::instance().frame(0.02);
            const Vec3 p = car->transform().position();
            ASSERT_TRUE(finite(p) && finite(rb.velocity())) << "step " << step;
            const float speed = rb.velocity().length();
            topSpeed = std::max(topSpeed, speed);
            if (car->groundedWheels() > 0) landed = true;
            if (!c.groundBelow && !flying && p.y < -1.0f) flying = true; // past the end of the road
            if (!flying) {
                speedAtTakeOff = speed;
                groundSpeedAtTakeOff = horizontalSpeed(rb);
                continue;
            }
            if (c.groundBelow && landed) {
                flying = false;
                continue;
            }
            flightTime += 0.02f;
            ASSERT_LE(speed, speedAtTakeOff + g * flightTime + 0.5f) << "step " << step;
            ASSERT_LE(horizontalSpeed(rb), groundSpeedAtTakeOff + 0.05f) << "step " << step;
        }
        if (c.groundBelow) {
            // Down after about 3.2 s at no more than the speed of a 50 m fall, and at rest on its wheels.
            EXPECT_EQ(car->groundedWheels(), 4);
            EXPECT_LE(topSpeed, std::sqrt(2 * g * 50) + 0.5f);
            EXPECT_LT(rb.velocity().length(), 0.1f);
        } else {
            EXPECT_EQ(car->groundedWheels(), 0);
            EXPECT_LT(car->transform().position().y, -1000.0f);
            EXPECT_LE(horizontalSpeed(rb), car->topSpeed / 3.6f * 1.05f);
        }
    }
}

// Coasting from 60 km/h and a full-throttle start on road, grass and sand: the run-off surfaces stop the
// car far sooner and let it pull away far more slowly.
TEST_F(VehicleBoundsTest, GrassAndSandSlowACarThroughGripAndRollingResistance) {
    struct Case {
        const char* name;
        float grip, rolling;
        float coastMin, coastMax; // m from 60 km/h to a standstill
    } cases[] = {
        {"road", 1.0f, 0.0f, 400, 5000},
        {"grass", 0.7f, 0.2f, 45, 110},
        {"sand", 0.7f, 0.28f, 30, 75},
    };
    float roadPull = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameLoop::resetAll();
        testsupport::resetWorldWithTestAssets();
        GameObject* g = ground({}, 0, {60, 1, 8000});
        auto* surface = g->getComponent<Collider>();
        surface->tyreGrip = c.grip;
        surface->rollingResistance = c.rolling;
        VehicleController* car = this->car({0, 0.1f, -3900});
        ASSERT_TRUE(car);
        run(1);
        Input::setAxis("Vertical", 1);
        const float pullTime = runUntil([&] { return car->speed() >= 60; }, 60);
        Input::setAxis("Vertical", 0);
        const Vec3 from = car->transform().position();
        runUntil([&] { return car->speed() < 0.5f; }, 600);
        const float coast = distance(from, car->transform().position());
        EXPECT_GE(coast, c.coastMin);
        EXPECT_LE(coast, c.coastMax);
        if (c.rolling == 0)
            roadPull = pullTime;
        else
            EXPECT_GT(pullTime, roadPull * 1.5f);
    }
}

// Nitro at speed on the ground keeps every wheel down and the car level (in the air it does nothing: see
// the flight test above, which holds it all the way).
TEST_F(VehicleBoundsTest, NitroPushesAlongTheGroundOnly) {
    ground({}, 0, {60, 1, 4000});
    VehicleController* car = this->car({0, 0.1f, -1900});
    ASSERT_TRUE(car);
    run(1);
    Input::setAxis("Vertical", 1);
    runUntil([&] { return car->speed() >= 120; }, 60);
    car->setBoost(8.0f);
    const float before = car->speed();
    for (int i = 0; i < 150; ++i) {
        run(0.02f);
        ASSERT_EQ(car->groundedWheels(), 4) << "step " << i; // never lifts the car
        ASSERT_GT(car->transform().up().y, 0.995f) << "step " << i;
    }
    EXPECT_GT(car->speed(), before + 20); // the push works
}

// A car at 250 km/h meets a 20 cm thick wall head-on and at 30 degrees: it ends on its own side, on its
// wheels; the glancing one keeps going along the wall.
TEST_F(VehicleBoundsTest, ACarAtSpeedStaysOnItsSideOfAThinWall) {
    for (float angle : {90.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        engine::GameLoop::resetAll();
        testsupport::resetWorldWithTestAssets();
        ground({}, 0, {2000, 1, 2000});
        GameObject* wall = World::instance().createObject("Wall");
        wall->transform().setPosition({0, 1, 0});
        wall->addComponent<BoxCollider>()->size = {2000, 2, 0.2f};
        wall->getComponent<BoxCollider>()->friction = 0.2f;
        // Facing the wall (z = 0) at `angle` to it, 40 m short of it.
        const float yaw = 90.0f - angle;
        const float rad = yaw * kDeg2Rad;
        VehicleController* car = this->car({-40 * std::sin(rad), 0.1f, -40 * std::cos(rad)}, yaw);
        ASSERT_TRUE(car);
        run(0.5f);
        car->body()->setVelocity(car->transform().forward() * (250 / 3.6f));
        Input::setAxis("Vertical", 1);
        car->setBoost(8.0f);
        for (int i = 0; i < 150; ++i) {
            run(0.02f);
            ASSERT_LT(car->transform().position().z, 0.0f) << "step " << i;
        }
        car->setBoost(0);
        Input::setAxis("Vertical", 0);
        run(3);
        EXPECT_LT(car->transform().position().z, -0.5f);
        EXPECT_GT(car->transform().up().y, 0.9f); // on its wheels
        EXPECT_LT(car->transform().position().y, 1.0f);
    }
}

// A steering key held at 150 km/h turns the car without spinning it: the steering comes in over about
// 0.2 s and at this speed is cut to what the grip can follow, so the car goes where it points.
TEST_F(VehicleBoundsTest, AHeldSteeringKeyAtSpeedTurnsTheCarWithoutASpin) {
    ground({}, 0, {3000, 1, 3000});
    VehicleController* car = this->car({0, 0.1f, -1400});
    ASSERT_TRUE(car);
    run(1);
    car->body()->setVelocity(car->transform().forward() * (150 / 3.6f));
    Input::setKey("up", true);
    run(0.5f);
    Input::setKey("right", true);
    run(0.1f);
    const float halfWay = car->input().steer;
    EXPECT_GT(halfWay, 0.3f);
    EXPECT_LT(halfWay, 0.7f);
    float worstSlip = 0;
    for (int i = 0; i < 150; ++i) {
        run(0.02f);
        Vec3 v = car->body()->velocity();
        Vec3 f = car->transform().forward();
        float slip = std::acos(std::clamp(dot(v.normalized(), f), -1.0f, 1.0f)) * kRad2Deg;
        worstSlip = std::max(worstSlip, slip);
    }
    EXPECT_EQ(car->input().steer, 1.0f);
    EXPECT_LT(worstSlip, 8.0f); // no spin
    EXPECT_GT(car->speed(), 100.0f);
    EXPECT_EQ(car->groundedWheels(), 4);
    Input::setKey("right", false);
    run(0.24f);
    EXPECT_EQ(car->input().steer, 0.0f);
}

} // namespace
