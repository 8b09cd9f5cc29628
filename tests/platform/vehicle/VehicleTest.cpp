// The test car on flat and tilted ground: rest, acceleration, top speed, braking, holding on a slope,
// losing grip, the same behaviour at 1 or 8 wheel updates per step, ground that code moves, and a body
// as ground.
#include "VehicleTestSupport.h"

#include "platform/app/GameLoop.h"
#include "platform/input/Input.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

class VehicleTest : public DriveTest {
  protected:
    void TearDown() override {
        Input::reset();
        DriveTest::TearDown();
    }
    // Drives straight at full throttle until `kmh`, then lets go.
    void reach(VehicleController* car, float kmh) {
        Input::setAxis("Vertical", 1);
        runUntil([&] { return car->speed() >= kmh; }, 60);
        Input::setAxis("Vertical", 0);
    }
    // Full braking from the present speed; returns the distance to a standstill.
    float stoppingDistance(VehicleController* car) {
        Vec3 from = car->transform().position();
        Input::setAxis("Vertical", -1);
        runUntil([&] { return car->speed() < 0.1f; }, 30);
        Input::setAxis("Vertical", 0);
        return distance(from, car->transform().position());
    }
};

TEST_F(VehicleTest, FullThrottleReachesAHundredInBoundsAndNeverPassesTheTopSpeed) {
    ground({}, 0, {60, 1, 8000});
    VehicleController* car = this->car({0, 0.1f, -3900});
    ASSERT_TRUE(car);
    run(2);
    Input::setAxis("Vertical", 1);
    float t = runUntil([&] { return car->speed() >= 100; }, 30);
    EXPECT_GE(t, 4.0f);
    EXPECT_LE(t, 15.0f);
    float top = 0;
    for (int i = 0; i < 3000; ++i) {
        run(0.02f);
        top = std::max(top, car->speed());
    }
    EXPECT_GT(top, car->topSpeed * 0.9f);
    EXPECT_LE(top, car->topSpeed * 1.02f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 3.0f); // it runs straight (within 3 m over 3 km)
}

TEST_F(VehicleTest, FullBrakingFromAHundredStopsWithinThirtyToSixtyMetres) {
    ground({}, 0, {60, 1, 2000});
    VehicleController* car = this->car({0, 0.1f, -900});
    ASSERT_TRUE(car);
    run(1);
    reach(car, 100);
    float d = stoppingDistance(car);
    EXPECT_GE(d, 30.0f);
    EXPECT_LE(d, 60.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.5f); // no pull to either side under braking
}

TEST_F(VehicleTest, BrakedCarHoldsOnATenPercentSlopeAndRollsWithoutBrakes) {
    const float pitch = -std::atan(0.1f) * kRad2Deg; // nose up the slope towards +z
    ground({}, pitch, {40, 1, 200});
    VehicleController* car = this->car({0, 0.4f, 0});
    ASSERT_TRUE(car);
    car->transform().setRotation(Quat::euler(pitch, 0, 0));
    car->startEngineOnCreate = false;
    for (int i = 0; i < car->wheelCount(); ++i)
        car->wheel(i)->brakeTorque = 1000;    // as the garage holds a car
    car->controlMode = ControlMode::Computer; // no pedal input: the wheel brakes alone hold it
    run(2);
    Vec3 held = car->transform().position();
    run(10);
    EXPECT_LT(distance(held, car->transform().position()), 0.05f);

    for (int i = 0; i < car->wheelCount(); ++i)
        car->wheel(i)->brakeTorque = 0;
    run(5);
    EXPECT_LT(car->transform().position().z, held.z - 3.0f); // rolled back down
    EXPECT_LT(car->forwardSpeed(), -1.0f);
}

TEST_F(VehicleTest, LoweredSidewaysStiffnessMakesTheCarSlideInATurn) {
    auto lateralSlide = [&](float stiffness) {
        engine::GameLoop::resetAll();
        ground({}, 0, {400, 1, 400});
        VehicleController* car = this->car({0, 0.1f, -150});
        run(1);
        reach(car, 70);
        for (int i = 0; i < car->wheelCount(); ++i)
            car->wheel(i)->sidewaysFriction.stiffness = stiffness;
        Input::setAxis("Vertical", 0.3f);
        Input::setAxis("Horizontal", 1);
        float worst = 0;
        for (int i = 0; i < 100; ++i) {
            run(0.02f);
            Vec3 local = car->transform().inverseTransformDirection(car->body()->velocity());
            worst = std::max(worst, std::fabs(local.x));
        }
        Input::setAxis("Horizontal", 0);
        return worst;
    };
    float gripping = lateralSlide(1.0f);
    float sliding = lateralSlide(0.25f);
    EXPECT_LT(gripping, 4.0f);
    EXPECT_GT(sliding, gripping * 1.5f);
}

TEST_F(VehicleTest, RestHeightAndStoppingDistanceDoNotDependOnTheWheelUpdateCount) {
    struct Result {
        float restHeight, stop;
    };
    auto measure = [&](int substeps) {
        engine::GameLoop::resetAll();
        Physics::setWheelSubsteps(substeps);
        ground({}, 0, {60, 1, 2000});
        VehicleController* car = this->car({0, 0.1f, -900});
        run(3);
        Result r{car->transform().position().y - 0.0f, 0};
        float compression = car->wheel(0)->compression();
        EXPECT_NEAR(compression, car->wheel(0)->suspensionDistance * 0.5f, 0.02f) << substeps << " updates";
        reach(car, 100);
        r.stop = stoppingDistance(car);
        return r;
    };
    Result one = measure(1), eight = measure(8);
    EXPECT_NEAR(one.stop, eight.stop, eight.stop * 0.05f);
    EXPECT_NEAR(one.restHeight, eight.restHeight, 0.01f); // both rest 1 cm apart at most
}

TEST_F(VehicleTest, HeldCarStaysOnItsGridSlotAndEngineOffGivesNoDrive) {
    ground({}, 0, {60, 1, 400});
    VehicleController* car = this->car({0, 0.1f, 0});
    ASSERT_TRUE(car);
    car->startEngineOnCreate = false;
    run(1);
    EXPECT_FALSE(car->engineRunning);
    Input::setAxis("Vertical", 1);
    run(2);
    EXPECT_LT(car->speed(), 0.5f);
    car->SetEngine(true);
    car->SetCanControl(false);
    run(2);
    EXPECT_LT(car->speed(), 0.5f);
    car->SetCanControl(true);
    run(2);
    EXPECT_GT(car->speed(), 20.0f);
}

// The wheels remember what static ground lies around them between steps; ground that code moves away,
// or puts under them, must count from the next step.
TEST_F(VehicleTest, WheelsFeelStaticGroundThatCodeMovesOrAdds) {
    GameObject* floor = ground({}, 0, {20, 1, 20});
    VehicleController* car = this->car({0, 0.1f, 0});
    ASSERT_TRUE(car);
    std::vector<Wheel*> wheels;
    car->gameObject().getComponentsInChildren<Wheel>(wheels);
    ASSERT_FALSE(wheels.empty());
    auto grounded = [&] {
        int n = 0;
        for (Wheel* w : wheels)
            n += w->isGrounded();
        return n;
    };
    run(1);
    EXPECT_EQ(grounded(), static_cast<int>(wheels.size()));
    floor->transform().setPosition({0, -0.5f, 100});
    run(0.02f);
    EXPECT_EQ(grounded(), 0);
    ground({}, 0, {20, 1, 20}); // where the first one was: the car has fallen for one step only
    run(0.02f);
    EXPECT_EQ(grounded(), static_cast<int>(wheels.size()));
}

// A car parked on another body (a heavy box that itself lies on the ground) stands on it: its wheels find
// the moving world too, not only the static one.
TEST_F(VehicleTest, WheelsStandOnABodyBelowThem) {
    ground({}, 0, {40, 1, 40});
    GameObject* deck = World::instance().createObject("Deck");
    deck->transform().setPosition({0, 0.5f, 0});
    auto* deckBox = deck->addComponent<BoxCollider>();
    deckBox->size = {8, 1, 10};
    deckBox->friction = 0.8f;
    deck->addComponent<Rigidbody>()->mass = 5000;
    VehicleController* car = this->car({0, 1.1f, 0});
    ASSERT_TRUE(car);
    std::vector<Wheel*> wheels;
    car->gameObject().getComponentsInChildren<Wheel>(wheels);
    ASSERT_FALSE(wheels.empty());
    run(1);
    for (Wheel* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit)) << w->gameObject().name();
        EXPECT_EQ(hit.collider, deckBox) << w->gameObject().name();
    }
    EXPECT_GT(car->transform().position().y, 0.9f);
}

TEST_F(VehicleTest, EachControlModeSteersFromItsOwnInput) {
    ground({}, 0, {200, 1, 200});
    VehicleController* car = this->car({0, 0.1f, 0});
    ASSERT_TRUE(car);
    run(0.5f);
    struct Case {
        ControlMode mode;
        float axis;
        Vec3 tilt;
        float steer; // the front wheels' direction: -1 left, 0 straight, 1 right
    } cases[] = {
        {ControlMode::Keyboard, 1, {}, 1},           {ControlMode::Touch, -1, {}, -1},
        {ControlMode::Tilt, 1, {-0.5f, 0, 0}, -1},   {ControlMode::Tilt, 0, {0.4f, 0, 0}, 1},
        {ControlMode::Computer, 1, {0.5f, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        car->controlMode = c.mode;
        Input::setAxis("Horizontal", c.axis);
        Input::setAcceleration(c.tilt);
        run(0.3f); // long enough for the player's steering ramp to cross from one lock past the middle
        float angle = car->wheel(0)->steerAngle;
        if (c.steer == 0)
            EXPECT_EQ(angle, 0.0f) << int(c.mode);
        else
            EXPECT_GT(angle * c.steer, 5.0f) << int(c.mode);
        EXPECT_EQ(car->wheel(2)->steerAngle, 0.0f); // rear wheels never steer
    }
}

} // namespace
