// The colour field's mapping between points and colours, and its four values reaching an operation bound in
// scene data.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/ui/ColorPicker.h"

using namespace engine;

namespace {

// Every value starts at -1, outside the 0 to 1 range of a colour component, so an argument that
// never arrives cannot pass for a real one. The call count tells a second delivery from a single
// one, which the values alone would not show.
struct ColorSink : Component {
    float r = -1, g = -1, b = -1, a = -1;
    int calls = 0;
    void Take(float cr, float cg, float cb, float ca) {
        r = cr, g = cg, b = cb, a = ca;
        ++calls;
    }
};
// Registered at namespace scope, so the type and its method are known by these names before a test
// loads a scene that binds to them.
const ComponentRegistrar<ColorSink> sinkReg("TestColorSink",
                                            [](auto& t) { t.method("Take", &ColorSink::Take); });

void expectColor(const Color& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

class ColorPickerScene : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::resetWorldWithTestAssets(); }
    void TearDown() override { engine::GameLoop::resetAll(); }
};

} // namespace

TEST(ColorPicker, PointsOfTheFieldMapToColoursAndBack) {
    struct Case {
        float u, v, r, g, b;
    } cases[] = {
        {0.0f, 1.0f, 1, 0, 0},        // red at the left, full saturation at the top
        {1.0f / 3, 1.0f, 0, 1, 0},    // green a third across
        {2.0f / 3, 1.0f, 0, 0, 1},    // blue two thirds across
        {0.5f, 0.0f, 1, 1, 1},        // the bottom row is white whatever the hue
        {1.0f / 6, 0.5f, 1, 1, 0.5f}, // yellow half way to white
        {-3.0f, 7.0f, 1, 0, 0},       // outside the field: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        Color col = ColorPicker::colorAt(c.u, c.v);
        expectColor(col, c.r, c.g, c.b);
        // The way back is checked only where a colour has a single point. At v = 0 every hue gives
        // the same white, so u is lost, and a hue of 1 is the same red as 0. The clamped case is
        // left out too, since its point cannot come back as -3 and 7.
        if (c.u >= 0 && c.u < 1 && c.v > 0 && c.v <= 1) {
            Vec2 back = ColorPicker::pointOf(col);
            EXPECT_NEAR(back.x, c.u, 1e-3f);
            EXPECT_NEAR(back.y, c.v, 1e-3f);
        }
    }
    // Not-a-number coordinates must still give a finite colour, here the white of the bottom row.
    expectColor(ColorPicker::colorAt(std::nanf(""), std::nanf("")), 1, 1, 1);
}

TEST_F(ColorPickerScene, APickPassesRedGreenBlueAndAlphaToTheBoundOperation) {
    ASSERT_TRUE(World::instance().loadSceneNow("ColorPickerSample"));
    auto* picker = World::instance().find("Picker")->getComponent<ColorPicker>();
    auto* sink = World::instance().find("Sink")->getComponent<ColorSink>();
    picker->Pick(2.0f / 3, 1.0f);
    EXPECT_EQ(sink->calls, 1);
    EXPECT_NEAR(sink->r, 0, 1e-4f);
    EXPECT_NEAR(sink->g, 0, 1e-4f);
    EXPECT_NEAR(sink->b, 1, 1e-4f);
    EXPECT_FLOAT_EQ(sink->a, 1);
    expectColor(picker->color, 0, 0, 1);

    // A picker that is not interactable ignores the pick altogether: the point (0, 1) would be
    // red, yet the colour stays blue and the sink gets no second call.
    picker->interactable = false;
    picker->Pick(0, 1);
    EXPECT_EQ(sink->calls, 1);
    expectColor(picker->color, 0, 0, 1);
}

TEST_F(ColorPickerScene, AStoredArgumentForAnOperationOfFourIsRefused) {
    // The scene load itself reports failure, and the log must give the reason, so a load that
    // fails for some other cause does not pass.
    EXPECT_FALSE(World::instance().loadSceneNow("ColorPickerStoredArg"));
    EXPECT_TRUE(Log::contains("takes more than one argument"));
}
