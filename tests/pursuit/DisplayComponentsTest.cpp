// The kit's display components on a bare world: what their labels read.
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "pursuit/ISpeed.h"
#include "pursuit/UI.h"

namespace {

class KitDisplays : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameLoop::resetAll();
        engine::Log::setEcho(false);
    }
    void TearDown() override { engine::GameLoop::resetAll(); }
    engine::World& w = engine::World::instance();
};

} // namespace

TEST_F(KitDisplays, SpeedometerShowsTheSpeedAsTheGameShowsAFloat) {
    // A car without a physics body keeps the speed it is given.
    engine::GameObject* car = w.createObject("Car");
    car->setTag("Player");
    auto* speed = car->addComponent<pursuit::ISpeed>();
    speed->controlMode = pursuit::ControlMode::PC;
    engine::GameObject* label = w.createObject("Speed");
    auto* text = label->addComponent<engine::Text>();
    auto* ui = w.createObject("Displays")->addComponent<pursuit::UI>();
    ui->Speed.reset(text);

    struct Case {
        float speed;
        const char* shown;
    };
    // Seven significant digits and never an exponent: a car at rest jitters by tiny amounts.
    for (auto c : {Case{40.000004f, "40"}, Case{1.5e-05f, "0.000015"}, Case{12.3456789f, "12.34568"},
                   Case{0, "0"}, Case{87.5f, "87.5"}}) {
        speed->info.speed = c.speed;
        w.frame(0.02);
        EXPECT_EQ(text->text, c.shown) << c.speed;
    }
}
