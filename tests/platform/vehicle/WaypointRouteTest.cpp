// The route's curvature table answers the computer driver's looks down the road as the route's own
// curvature does, all the way round and across the start of the lap.
#include "VehicleTestSupport.h"

#include <cmath>

#include "platform/vehicle/WaypointRoute.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

using WaypointRouteTest = DriveTest;

TEST_F(WaypointRouteTest, TheCurvatureTableAgreesWithTheRouteAllTheWayRound) {
    // A stadium: two straights of 200 m and two half circles of radius 40 m, a point every 5 m or so, and
    // the start in the middle of a bend, where the curvature is highest.
    GameObject* route = World::instance().createObject("Route");
    auto add = [&](float x, float z) {
        GameObject* p = World::instance().createObject("P");
        p->transform().setParent(&route->transform());
        p->transform().setPosition({x, 0, z});
    };
    constexpr float kRadius = 40, kStraight = 200;
    for (int i = 0; i <= 12; ++i) {
        const float a = kPi * (0.5f + float(i) / 24.0f);
        add(kRadius * std::cos(a), kStraight / 2 + kRadius * std::sin(a));
    }
    for (int i = 1; i < 40; ++i)
        add(-kRadius, kStraight / 2 - kStraight * float(i) / 40.0f);
    for (int i = 0; i <= 24; ++i) {
        const float a = kPi * (1.0f + float(i) / 24.0f);
        add(kRadius * std::cos(a), -kStraight / 2 + kRadius * std::sin(a));
    }
    for (int i = 1; i < 40; ++i)
        add(kRadius, -kStraight / 2 + kStraight * float(i) / 40.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = kPi * float(i) / 24.0f;
        add(kRadius * std::cos(a), kStraight / 2 + kRadius * std::sin(a));
    }
    auto* r = route->addComponent<WaypointRoute>();
    World::instance().frame(0.02); // the route measures itself
    const float length = r->length();
    ASSERT_NEAR(length, 2 * kStraight + 2 * kPi * kRadius, 2.0f);

    float worst = 0, highest = 0;
    for (float s = -length; s < 3 * length; s += 0.37f) {
        worst = std::max(worst, std::fabs(r->curvatureAhead(s) - r->curvatureAt(s)));
        highest = std::max(highest, r->curvatureAt(s));
    }
    EXPECT_NEAR(highest, 1 / kRadius, 0.1f / kRadius);
    EXPECT_LT(worst, 0.02f / kRadius) << "table against route, the bends' curvature being " << 1 / kRadius;
}

} // namespace
