// The test car on flat and tilted ground: rest, acceleration, top speed, braking, holding on a slope.
#include "VehicleTestSupport.h"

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

} // namespace
