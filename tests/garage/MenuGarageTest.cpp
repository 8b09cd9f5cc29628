// The menu's garage as data: it loads without a console error, every roster car has the layout the
// garage and the drive scenes rely on, and fitted rims face outwards on both sides.
#include <gtest/gtest.h>

#include "FreshGame.h"
#include "GameDriver.h"

#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Wheel.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {

using MenuGarage = testsupport::FreshGameTest;
using testsupport::frames;

TEST_F(MenuGarage, AFreshInstallLoadsTheMenuWithoutAConsoleErrorOrWarning) {
    ASSERT_TRUE(GameLoop::boot("Menu"));
    frames(10);
    EXPECT_EQ(Log::errorCount(), 0);
    // Errors are already counted above, so this walk looks for warnings and prints the text of
    // each one found, letting ordinary lines pass.
    for (const auto& line : Log::lines())
        EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

// The per-car content: car number equal to the roster position, a class, a body with the finish
// properties, four wheels, the spoiler mount, and wheels and plates under the root or under "Chassis".
TEST_F(MenuGarage, EveryRosterCarHasTheTemplateLayout) {
    ASSERT_TRUE(GameLoop::boot("Menu"));
    auto* select = World::instance().findComponent<CarSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_GE(select->Cars.size(), 8u);
    // These flags gather over the whole roster and are checked after the loop. At least one car of
    // each class and one with a "Chassis" node must turn up, otherwise the branches for them would
    // pass without having been tried.
    bool irani = false, khareji = false, chassis = false;
    for (size_t i = 0; i < select->Cars.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        // The checks run on a spawned copy, as the scenes would use it. Copies are set 100 units
        // apart along x, car 0 at 100 and car 7 at 800, and each is destroyed before the next is
        // made.
        GameObject* car = World::instance().instantiate(*select->Cars[i], {100.0f * (i + 1), 0, 0}, {});
        ASSERT_NE(car, nullptr);
        auto* d = car->getComponent<WheelColliderSelector>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->CarNumber, static_cast<int>(i));
        irani |= d->CarTypeString == "Irani";
        khareji |= d->CarTypeString == "Khareji";
        EXPECT_TRUE(d->CarTypeString == "Irani" || d->CarTypeString == "Khareji");
        ASSERT_TRUE(d->Body);
        for (const char* p : {"_Metallic", "_Glossiness", "_MainTex"})
            EXPECT_TRUE(d->Body->hasProperty(p)) << p;
        ASSERT_EQ(d->Wheels.size(), 4u);
        for (auto& w : d->Wheels)
            EXPECT_TRUE(w);
        ASSERT_TRUE(d->SpoilerPoint);
        EXPECT_EQ(d->SpoilerPoint->name(), "SpoilerPoint");
        Transform* holder = &car->transform();
        // The front left wheel decides the layout: if it is not directly under the root, "Chassis"
        // becomes the holder and has to exist. All four wheels and both plates are then looked up
        // under that one holder, so a car that splits them between root and "Chassis" fails.
        if (!holder->find("tire_fl11")) {
            holder = holder->find("Chassis");
            ASSERT_NE(holder, nullptr);
            chassis = true;
        }
        for (const char* t : {"tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"})
            EXPECT_NE(holder->find(t), nullptr) << t;
        for (const char* p : {"PelakIrani", "PelakIrani2"}) {
            Transform* plate = holder->find(p);
            ASSERT_NE(plate, nullptr) << p;
            // The plate's text must sit on its first child, which is checked before it is
            // dereferenced.
            ASSERT_NE(plate->child(0), nullptr);
            EXPECT_NE(plate->child(0)->gameObject().getComponent<Text>(), nullptr);
        }
        World::instance().destroy(car);
    }
    EXPECT_TRUE(irani && khareji && chassis);
    auto* store = World::instance().findComponent<CustomStore>();
    ASSERT_NE(store, nullptr);
    // The part lists have lower bounds, so content can be added without touching this test. The
    // last three are exact: RimsSize needs one entry per roster car, so adding a car means adding
    // a size too.
    EXPECT_GE(store->Rims.size(), 8u);
    EXPECT_GE(store->Spoiler.size(), 7u);
    EXPECT_GE(store->Mats.size(), 11u);
    EXPECT_GE(store->Mats2.size(), 11u);
    EXPECT_GE(store->Mats3.size(), 11u);
    EXPECT_GE(store->Stickers.size(), 11u);
    EXPECT_EQ(store->RimsSize.size(), select->Cars.size());
    EXPECT_EQ(store->Finishtext.size(), 2u);
    EXPECT_EQ(store->G.size(), 3u);
}

TEST_F(MenuGarage, RimsOnTheRightHandWheelsFaceTheOtherWay) {
    auto& prefs = PrefsStore::instance();
    prefs.setString("firstlogin", "logedin");
    // The rim is saved for car 0 before the boot, so the menu finds it when it dresses the car at
    // start-up.
    prefs.setInt("0LastRims", 2);
    ASSERT_TRUE(GameLoop::boot("Menu"));
    frames(2);
    auto* store = World::instance().findComponent<CustomStore>();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->CurR.size(), 4u);
    for (int w = 0; w < 4; ++w) {
        ASSERT_TRUE(store->CurR[static_cast<size_t>(w)]) << w;
        const Transform& rim = store->CurR[static_cast<size_t>(w)]->transform();
        // Each rim hangs on its own tyre with no offset, which leaves the rotation as the only
        // difference between the sides.
        EXPECT_EQ(rim.parent(), &store->Tyres[static_cast<size_t>(w)]->transform());
        EXPECT_NEAR(rim.localPosition().length(), 0.0f, 1e-5f);
        // Yaw 0 on the left (fl, rl), 180 on the right (fr, rr).
        float yaw = rim.localEulerAngles().y;
        // Half a turn may read as 180 or -180, so the distance from 180 is taken on the absolute
        // yaw: both give 0, while an unturned rim gives 180 and fails.
        float turned = std::abs(std::abs(yaw) - 180.0f);
        if (w < 2)
            EXPECT_NEAR(yaw, 0.0f, 1e-3f) << w;
        else
            EXPECT_NEAR(turned, 0.0f, 1e-3f) << w;
    }
}

} // namespace
