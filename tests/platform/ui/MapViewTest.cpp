// The map widget's fit: a course keeps its shape inside the widget, centred, within the margin.
#include <gtest/gtest.h>

#include "platform/ui/MapView.h"

using namespace engine;

TEST(MapView, FitsTheOutlineIntoTheWidgetKeepingItsShape) {
    MapView map;
    map.outline = {{-400, 0}, {400, 0}, {400, 200}, {-400, 200}}; // 800 m by 200 m
    map.margin = 0.1f;
    map.fitOutline();
    EXPECT_EQ(map.viewMin, Vec2(-400, 0));
    EXPECT_EQ(map.viewMax, Vec2(400, 200));

    struct Case {
        float w, h;
        Vec2 world, pixel;
    } cases[] = {
        // a wide widget: held by the course's length (320 px inside the margin for 800 m)
        {400, 200, {0, 100}, {200, 100}},
        {400, 200, {-400, 0}, {40, 60}},
        {400, 200, {400, 200}, {360, 140}},
        // a flat one: held by the course's depth (48 px for 200 m), centred across
        {400, 60, {-400, 0}, {104, 6}},
        {400, 60, {400, 200}, {296, 54}},
        // a square one: by its width (160 px for 800 m), centred up and down
        {200, 200, {-400, 0}, {20, 80}},
        {200, 200, {400, 200}, {180, 120}},
        // world z runs up the widget
        {200, 200, {0, 150}, {100, 110}},
    };
    for (const Case& c : cases) {
        Vec2 p = map.toWidget(c.world, c.w, c.h);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3f) << c.w << "x" << c.h << " at " << c.world.x << "," << c.world.y;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3f) << c.w << "x" << c.h << " at " << c.world.x << "," << c.world.y;
    }
}

TEST(MapView, AnEmptyOrPointOutlineStaysFinite) {
    MapView map;
    map.fitOutline(); // nothing to fit: the view is left alone
    EXPECT_EQ(map.viewMin, Vec2());
    map.outline = {{5, 5}};
    map.fitOutline();
    Vec2 p = map.toWidget({5, 5}, 100, 50);
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 25);
}
