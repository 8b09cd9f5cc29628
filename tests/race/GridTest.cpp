// The starting grid of a real race scene, for a car of each class and several seeds: the five opponents of
// the player's class stand on the five opponent slots, one each, and the player on its own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/JsonDoc.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "race/AICarsSetting.h"

using namespace engine;

namespace {

// Entry index -> its slot (x, z) as written in the scene.
std::map<int, std::pair<float, float>> slotsOf(const std::string& scene) {
    // Stays empty when the scene file cannot be found or read; the caller's check for 19 entries
    // then stops the test.
    std::map<int, std::pair<float, float>> slots;
    auto path = AssetDatabase::instance().resolve("scenes/" + scene + ".json");
    std::string text;
    if (!path || !readTextFile(*path, text)) return slots;
    Json doc = Json::parse(text);
    for (const Json& o : doc["objects"])
        if (o.value("name", "") == "AICars")
            for (const Json& car : o["children"]) {
                // Skips the three characters of the prefix "AI ", so "AI 05" gives 5. A name
                // without a number there would make stoi throw.
                int entry = std::stoi(car["name"].get<std::string>().substr(3));
                slots[entry] = {car["position"][0].get<float>(), car["position"][2].get<float>()};
            }
    return slots;
}

// Finds the slot a position stands on, within 0.1 on x and z and ignoring the height. A car on no
// slot gives −1, which then turns up in the compared set and fails it.
int slotAt(const std::map<int, std::pair<float, float>>& slots, const Vec3& p) {
    for (const auto& [entry, xz] : slots)
        if (std::abs(xz.first - p.x) < 0.1f && std::abs(xz.second - p.z) < 0.1f) return entry;
    return -1;
}

struct GridCase {
    int car;
    const char* cls;
    std::set<int> opponents;
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, EachOpponentSlotHoldsOneCarOfThePlayersClass) {
    const GridCase& c = GetParam();
    // The placing is random, so several seeds are tried, each with the whole game booted afresh.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Log::setEcho(false);
        GameOptions options;
        options.prefsPath = ":memory:";
        GameLoop::configure(options);
        PrefsStore& prefs = PrefsStore::instance();
        // Both entries are written before the boot, so the menu already starts with them.
        prefs.setInt("CarNum", c.car);
        prefs.setInt("CarLock" + std::to_string(c.car), 1);
        ASSERT_TRUE(GameLoop::boot("Menu"));
        for (int i = 0; i < 5; ++i)
            GameLoop::frame(1.0 / 60.0);
        prefs.setString("GameMode", "Race");
        // Seeded only after the menu has run, right before the load, so that draws made by the
        // menu cannot shift the sequence for the race.
        Random::seed(seed);
        World::instance().loadScene("Track1");
        GameLoop::frame(1.0 / 60.0); // the load
        GameLoop::frame(1.0 / 60.0); // the set-up; removed cars go at its end
        auto slots = slotsOf("Track1");
        ASSERT_EQ(slots.size(), 19u);

        auto* setting = World::instance().findComponent<AICarsSetting>();
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->GameCarsType, c.cls);
        ASSERT_TRUE(setting->CurCar);
        // Entry 8 is the player's own slot; it is missing from the opponents' five below.
        EXPECT_EQ(slotAt(slots, setting->CurCar->transform().position()), 8) << "seed " << seed;
        GameObject* grid = World::instance().find("AICars");
        // cars records which opponents are left and taken where they stand. With five cars and
        // five different slots expected, two cars sharing a slot would leave taken one short.
        std::set<int> cars, taken;
        for (Transform* t : grid->transform().children()) {
            cars.insert(std::stoi(t->gameObject().name().substr(3)));
            taken.insert(slotAt(slots, t->position()));
        }
        EXPECT_EQ(cars, c.opponents) << "seed " << seed;
        EXPECT_EQ(taken, (std::set<int>{5, 9, 10, 11, 12})) << "seed " << seed;
        // Empties the world before the next seed boots; the full shutdown comes once, after the
        // last.
        engine::GameLoop::resetAll();
    }
    GameLoop::shutdown();
}

// The two expected opponent sets share only entry 11, so a grid filled for the wrong class cannot
// pass. The class name also becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(BothClasses, Grid,
                         ::testing::Values(GridCase{0, "Irani", {11, 14, 15, 17, 18}},
                                           GridCase{3, "Khareji", {5, 6, 9, 11, 12}}),
                         [](const auto& info) { return std::string(info.param.cls); });

} // namespace
