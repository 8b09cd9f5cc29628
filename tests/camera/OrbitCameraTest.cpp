#include <gtest/gtest.h>

#include "camera/CameraOrbit.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

using namespace engine;

TEST(ClampAngle, WrapsOneTurnThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    const Case cases[] = {
        {10, -20, 80, 10},       {-25, -20, 80, -20},     {95, -20, 80, 80}, {370, 0, 360, 10},
        {-370, -360, 360, -10},  {-200, -360, 360, -200}, // inside one turn: left alone
        {725, -1000, 1000, 365},                          // only one turn is taken off
        {360, 0, 360, 360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

class OrbitCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        engine::GameLoop::resetAll();
        Input::reset();
        Cursor::reset();
        Screen::reset();
        GameObject* car = w.createObject("Car");
        car->transform().setPosition({1, 0, 2});
        camera = w.createObject("Main Camera1");
        camera->transform().setEulerAngles({20, 0, 0});
        orbit = camera->addComponent<CameraOrbit>();
        orbit->target.reset(car);
        w.frame(1.0 / 60);
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        Input::reset();
        Screen::reset();
    }
    // Moves the pointer to (x, y), presses the primary button there and drags by (dx, dy) pixels.
    void drag(float x, float y, float dx, float dy) {
        Input::setMouseButton(0, false);
        Input::setPointer({x, y});
        w.frame(1.0 / 60);
        Input::setMouseButton(0, true);
        w.frame(1.0 / 60);
        Input::setPointer({x + dx, y + dy});
        w.frame(1.0 / 60);
    }
    World& w = World::instance();
    GameObject* camera = nullptr;
    CameraOrbit* orbit = nullptr;
};

TEST_F(OrbitCamera, LooksAtTheTargetFromItsDistance) {
    drag(640, 360, 37, -12);
    Vec3 toTarget = Vec3{1, 0, 2} - camera->transform().position();
    EXPECT_NEAR(toTarget.length(), orbit->distance, 1e-4f);
    EXPECT_NEAR(dot(toTarget.normalized(), camera->transform().forward()), 1.0f, 1e-5f);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    Input::setMouseButton(0, false);
    w.frame(1.0 / 60);
    EXPECT_TRUE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

TEST_F(OrbitCamera, ExcludedCornerGrowsWithScreenDensity) {
    // At 400 dpi the corner is 760 x 500 pixels: a press at (700, 720 - 480) is inside it.
    Screen::setDpi(400);
    drag(700, 240, 50, 0);
    EXPECT_FLOAT_EQ(orbit->x, 0);
    EXPECT_TRUE(Cursor::visible()); // the lock is left as it was
    Input::setMouseButton(0, false);
    w.frame(1.0 / 60);
    // At 160 dpi the same press is outside the 380 x 250 corner.
    Screen::setDpi(160);
    drag(700, 240, 50, 0);
    EXPECT_FLOAT_EQ(orbit->x, 50 * Input::kMouseAxisPerPixel * 250 * 0.02f);
}

TEST_F(OrbitCamera, StartsFromASignedPitch) {
    // A camera tilted up in the scene keeps that tilt instead of snapping to a limit on the first drag.
    GameObject* other = w.createObject("Other");
    other->transform().setEulerAngles({-10, 30, 0});
    auto* o = other->addComponent<CameraOrbit>();
    o->target.reset(w.find("Car"));
    w.frame(1.0 / 60);
    EXPECT_NEAR(o->y, -10, 1e-3f);
    EXPECT_NEAR(o->x, 30, 1e-3f);
}

TEST_F(OrbitCamera, WithoutATargetNothingMovesAndThePointerShows) {
    orbit->target.reset();
    Vec3 before = camera->transform().position();
    drag(640, 360, 100, 100);
    Input::addScroll(1);
    w.frame(1.0 / 60);
    EXPECT_EQ(camera->transform().position(), before);
    EXPECT_TRUE(Cursor::visible());
}
