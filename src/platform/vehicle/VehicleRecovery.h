#pragma once
// Puts a car that cannot go on back on the road: on its side or upside down for flipTime, trying to drive
// without getting anywhere for stuckTime, off the course (further than offCourseDistance from the route's
// line, below minHeight, or at a position that is not a number), or when asked (Recover; the player's
// car also on the input button "Recover": its bound key, R by default, or the pad). After a fade of
// fadeTime the car stands at rest, upright, on the route placeAhead metres past the last checkpoint it
// drove out of, facing along the route; the fade clears again over the same time. The car is moved, not
// driven: the trigger volumes it stood in are left without onTriggerExit, so no checkpoint is counted on
// the way, and it is set down clear of the checkpoint's volume. Before the first checkpoint, and in scenes
// without a route, the car goes back to the last place where it drove on its wheels (sampled every
// couple of seconds, at least that old), turned to whichever way is open. The player's car fades the screen
// through the scene's ScreenFade, if it has one; computer cars are put back with the same timing and no fade.
//
// Fields (scene data):
//   route              the route (empty: the first WaypointRoute of the loaded scenes; none: no route)
//   checkpointTags     tags of the trigger volumes that count as checkpoints (default "Pos", "Finish")
//   automatic          false: only Recover puts the car back (default true)
//   flipTime, stuckTime, fadeTime  s (defaults 2, 5, 0.3)
//   stuckDistance      m of progress along the route (or of travel without one) that count as getting
//                      on (default 3)
//   offCourseDistance  m (default 40); minHeight m (default −30)
//   placeAhead         m past the checkpoint (default 6); further on where the car would still reach into
//                      the checkpoint's volume, so that it is not counted twice
// Read-outs: recoveries, recovering, lastCheckpoint (name), flippedFor, stuckFor (s), distanceFromRoute (m).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class ScreenFade;
class VehicleController;
class WaypointRoute;

class VehicleRecovery : public Component {
  public:
    Ref<WaypointRoute> route;
    std::vector<std::string> checkpointTags{"Pos", "Finish"};
    bool automatic = true;
    float flipTime = 2.0f;
    float stuckTime = 5.0f;
    float fadeTime = 0.3f;
    float stuckDistance = 3.0f;
    float offCourseDistance = 40.0f;
    float minHeight = -30.0f;
    float placeAhead = 6.0f;

    // Starts a recovery now (ignored while one is under way).
    void Recover();
    bool recovering() const { return phase_ != Phase::Idle; }
    int recoveries() const { return recoveries_; }
    std::string lastCheckpoint() const;
    float flippedFor() const { return flipTimer_; }
    float stuckFor() const { return stuckTimer_; }
    // How far the car is from the route's line across the ground, m (0 without a route).
    float distanceFromRoute() const;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerExit(Collider& volume) override;
    void onDisable() override;

  private:
    enum class Phase { Idle, FadeOut, FadeIn };
    bool findRoute();
    bool wantsRecovery(float dt);
    void sampleSafePlace(float dt);
    void putBack();
    void setFade(float amount);
    float wheelDrop() const;
    float carHalfLength() const;
    Vec3 openHeading(const Vec3& place, const Vec3& heading) const;

    Phase phase_ = Phase::Idle;
    float phaseTime_ = 0;
    int recoveries_ = 0;
    float flipTimer_ = 0;
    float stuckTimer_ = 0;
    bool routeLooked_ = false;
    int segment_ = 0;
    float anchorProgress_ = 0;
    Vec3 anchorPosition_;
    Ref<GameObject> checkpoint_;
    float checkpointProgress_ = 0;
    // The last place it stood on its wheels, and the one before (the one used: at least a sample old).
    Vec3 safePlace_, olderSafePlace_;
    Vec3 safeHeading_{0, 0, 1}, olderSafeHeading_{0, 0, 1};
    float sampleTimer_ = 0;
    Ref<ScreenFade> fade_;
};

} // namespace engine
