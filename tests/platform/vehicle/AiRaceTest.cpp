// Six computer-driven test cars on the test track: five laps each, never stuck for long, never off the
// road; checkpoint volumes report each crossing once; and the same run twice gives the same positions.
#include "VehicleTestSupport.h"

#include <map>

#include "platform/app/GameLoop.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/WaypointRoute.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

// Counts are kept by the name of the object whose volume was touched, so one counter on a car
// holds separate totals for each checkpoint.
struct CheckpointCounter : Component {
    std::map<std::string, int> exits, enters;
    void onTriggerEnter(Collider& c) override { ++enters[c.gameObject().name()]; }
    void onTriggerExit(Collider& c) override { ++exits[c.gameObject().name()]; }
};

class AiRaceTest : public DriveTest {
  protected:
    // A car that is not found is reported and left out, so the list can be shorter than six.
    // Callers check its size before they index it.
    std::vector<AiDriver*> cars() {
        std::vector<AiDriver*> out;
        for (int k = 0; k < 6; ++k) {
            GameObject* o = World::instance().find("Car" + std::to_string(k));
            EXPECT_TRUE(o);
            if (o) out.push_back(o->getComponent<AiDriver>());
        }
        return out;
    }
};

TEST_F(AiRaceTest, SixCarsDriveFiveLapsWithoutGettingStuckOrLeavingTheRoad) {
    ASSERT_TRUE(World::instance().loadSceneNow("TestTrackRace"));
    std::vector<AiDriver*> ais = cars();
    ASSERT_EQ(ais.size(), 6u);
    WaypointRoute* route = World::instance().findComponent<WaypointRoute>();
    ASSERT_TRUE(route);
    std::vector<CheckpointCounter*> counters;
    for (AiDriver* a : ais)
        counters.push_back(a->gameObject().addComponent<CheckpointCounter>());
    std::vector<Transform*> checkpoints = World::instance().find("Checkpoints")->transform().children();

    World::instance().frame(0.02); // the route measures itself
    const float length = route->length();
    ASSERT_GT(length, 900.0f);
    // Each checkpoint is reduced to its distance along the route, the same measure used for the
    // cars, so a crossing becomes a comparison of two numbers.
    std::vector<float> cpAt;
    for (Transform* cp : checkpoints) {
        int seg = 0;
        cpAt.push_back(route->projectGlobal(cp->position(), seg));
    }
    // One car's progress along the route: its last distance, the net distance travelled over all
    // laps, the furthest travel credited so far, the seconds since then, and the crossings counted
    // from its position. Those crossings are the reference for what the trigger volumes report.
    struct Track {
        float s = 0, lastS = 0, bestTravel = 0, travelled = 0, sinceProgress = 0;
        std::map<std::string, int> crossed;
    };
    std::vector<Track> track(ais.size());
    for (size_t i = 0; i < ais.size(); ++i) {
        int seg = 0;
        track[i].s = track[i].lastS = route->projectGlobal(ais[i]->transform().position(), seg);
    }

    float worstStuck = 0, worstOffset = 0, lowest = 1e9f;
    float t = 0;
    bool done = false;
    for (; t < 500 && !done; t += 0.02f) {
        World::instance().frame(0.02);
        done = true;
        for (size_t i = 0; i < ais.size(); ++i) {
            Track& k = track[i];
            Vec3 p = ais[i]->transform().position();
            int seg = 0;
            float s = route->projectGlobal(p, seg);
            // The distance along the route falls back to zero at the lap line, so a step longer
            // than half a lap is taken as a wrap. On a 1000 m route, going from 995 to 3 gives
            // -992, which becomes 8; reversing over the line is corrected the other way. This
            // holds while a car moves less than half a lap in a frame.
            float ds = s - k.lastS;
            if (ds < -length / 2) ds += length;
            if (ds > length / 2) ds -= length;
            // Checkpoints passed forwards (the car's centre goes over the volume's middle).
            for (size_t c = 0; c < cpAt.size(); ++c) {
                // The gap ahead to the checkpoint, wrapped like the step. With the car at 995 and
                // a checkpoint at 2, the gap is 7, and a step of 8 crosses it. A car that lands
                // exactly on the checkpoint is counted in that step and not in the next, where the
                // gap is 0.
                float rel = cpAt[c] - k.lastS;
                if (rel < 0) rel += length;
                if (ds > 0 && rel > 0 && rel <= ds) ++k.crossed[checkpoints[c]->gameObject().name()];
            }
            k.travelled += ds;
            k.lastS = s;
            // Progress is credited only 5 m beyond the best so far, so a car rocking back and
            // forth against a wall still counts as stuck. The timer also runs during normal
            // driving, until the next 5 m are covered.
            if (k.travelled > k.bestTravel + 5.0f) {
                k.bestTravel = k.travelled;
                k.sinceProgress = 0;
            } else {
                k.sinceProgress += 0.02f;
            }
            worstStuck = std::max(worstStuck, k.sinceProgress);
            Vec3 onLine = route->positionAt(s);
            // Height is dropped from both points, so this is the sideways distance from the
            // route's line; height is watched separately through the lowest y.
            worstOffset = std::max(worstOffset, distance(Vec3{p.x, 0, p.z}, Vec3{onLine.x, 0, onLine.z}));
            lowest = std::min(lowest, p.y);
            // One car short of the distance keeps the run going for all of them, and the 500 s
            // limit ends it if a car never gets there. Travel is counted from each car's own
            // starting place.
            if (k.travelled < 5 * length + 60.0f) done = false;
        }
    }
    EXPECT_TRUE(done) << "after " << t << " s";
    EXPECT_LT(worstStuck, 10.0f);
    EXPECT_LT(worstOffset, 8.0f); // the walls stand 8.5 m from the line
    EXPECT_GT(lowest, -0.5f);
    for (size_t i = 0; i < ais.size(); ++i) {
        EXPECT_GE(ais[i]->laps(), 5) << "car " << i;
        // Every volume reports one exit per crossing (the last may still be inside it).
        for (Transform* cp : checkpoints) {
            const std::string& name = cp->gameObject().name();
            int crossed = track[i].crossed[name];
            EXPECT_GE(crossed, 5) << "car " << i << " " << name;
            EXPECT_LE(std::abs(counters[i]->exits[name] - crossed), 0) << "car " << i << " " << name;
            EXPECT_LE(counters[i]->enters[name] - counters[i]->exits[name], 1) << "car " << i << " " << name;
        }
    }
}

TEST_F(AiRaceTest, SameStartAndInputsGiveTheSamePositionsAfterTenThousandSteps) {
    // Everything is reset before each load, so the second run cannot inherit state from the first.
    // The 10000 steps are 200 s of driving, long enough for a small difference to grow.
    auto runOnce = [&] {
        engine::GameLoop::resetAll();
        EXPECT_TRUE(World::instance().loadSceneNow("TestTrackRace"));
        for (int i = 0; i < 10000; ++i)
            World::instance().frame(0.02);
        std::vector<Vec3> at;
        for (AiDriver* a : cars())
            at.push_back(a->transform().position());
        return at;
    };
    std::vector<Vec3> first = runOnce();
    std::vector<Vec3> second = runOnce();
    ASSERT_EQ(first.size(), 6u);
    for (size_t i = 0; i < first.size(); ++i) {
        // The positions are compared exactly, with no tolerance, because the runs must repeat and
        // not merely come close. The length check below keeps a set of cars all left at the origin
        // from passing as equal.
        EXPECT_EQ(first[i], second[i]) << "car " << i;
        EXPECT_GT(first[i].sqrLength(), 1.0f);
    }
}

TEST_F(AiRaceTest, ACarNoseIntoTheWallBacksOutAndDrivesOn) {
    ASSERT_TRUE(World::instance().loadSceneNow("TestTrack"));
    World::instance().frame(0.02);
    WaypointRoute* route = World::instance().findComponent<WaypointRoute>();
    // On the first straight (heading +z), 6 m right of the line, turned almost square to the wall.
    Vec3 at = route->positionAt(120) + Vec3{6.0f, -0.4f, 0};
    auto prefab = AssetDatabase::instance().get<PrefabAsset>("template", "test_car");
    GameObject* car = World::instance().instantiate(*prefab, at, Quat::euler(0, 88, 0));
    car->getComponent<VehicleController>()->controlMode = ControlMode::Computer;
    AiDriver* ai = AiDriver::engage(*car, true);
    float quiet = 0, longest = 0, gained = 0, slowest = 0;
    int seg = 0;
    float last = route->projectGlobal(car->transform().position(), seg), best = last;
    // 1500 frames of 0.02 s make 30 s. The distance along the route is used without wrapping here,
    // so the figures hold only while the car stays clear of the lap line.
    for (int i = 0; i < 30 * 50; ++i) {
        World::instance().frame(0.02);
        float s = route->projectGlobal(car->transform().position(), seg);
        if (s > best + 2.0f) {
            best = s;
            quiet = 0;
        } else {
            quiet += 0.02f;
        }
        longest = std::max(longest, quiet);
        // Despite its name, last is never updated: it is the distance at the start, so gained is
        // the total advance since then.
        gained = best - last;
        // The minimum starts at 0, so it goes negative only if the car really moves backwards.
        slowest = std::min(slowest, car->getComponent<VehicleController>()->forwardSpeed());
    }
    EXPECT_LT(slowest, -1.0f); // it did back out
    EXPECT_GT(gained, 150.0f);
    EXPECT_LT(longest, 10.0f);
    EXPECT_LT(ai->stuckTime(), 2.5f);
}

} // namespace
