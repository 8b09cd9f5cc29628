#pragma once
// The race information on the driving HUD: the player's live place among the cars ("3 / 6", from the
// gates each car has passed and its distance to the next), the checkpoints passed, a small map of the
// course with every car on it, and a notice while the player drives against the course. At the finish it
// hides the map and the checkpoints, shows the place the finish decided, and writes it in words on the
// finish panel.
//
// It reads the race and changes none of it: the place that decides the finish stays the finish count.
// One frame after the scene starts (when the opponents of the other class are gone) it gives every car a
// RaceTracker and takes the route's outline for the map.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "race/RaceStanding.h"

namespace engine {
class MapView;
class Rigidbody;
class Text;
class WaypointRoute;
} // namespace engine

class RaceTracker;
class StartGame;

class RaceInfo : public engine::Component {
  public:
    engine::Ref<engine::Text> PlaceText;      // the live place (race mode)
    engine::Ref<engine::Text> ProgressText;   // checkpoints passed of the lap's
    engine::Ref<engine::MapView> Map;         // the course and its cars
    engine::Ref<engine::GameObject> WrongWay; // shown while the player drives against the course
    engine::Ref<engine::GameObject> Hud;      // what the finish hides
    engine::Ref<engine::Text> PlaceWords;     // the finish panel's place in words
    engine::Ref<engine::GameObject> Gates;    // the checkpoint container "W-P-C"; child 0 is the line
    engine::Ref<engine::GameObject> Opponents;
    engine::Ref<engine::WaypointRoute> Route;
    engine::Ref<::StartGame> Race;
    engine::Color PlayerColor{1, 0.85f, 0.1f, 1};
    engine::Color OpponentColor{0.8f, 0.3f, 0.3f, 1}; // for an opponent whose body has no colour
    float wrongWaySpeed = 3;    // m/s: slower than this never counts as driving the wrong way
    float wrongWayDelay = 0.7f; // s against the course before the notice shows

    int place() const { return place_; }
    int cars() const { return cars_; }
    // Gates passed since the start line, of the lap's (the finish line is the last).
    int checkpoint() const { return checkpoint_; }
    int checkpoints() const { return checkpoints_; }
    bool wrongWay() const { return wrongWay_; }

    void start() override;
    void update() override;

  private:
    struct Car {
        engine::Ref<engine::GameObject> object;
        engine::Ref<RaceTracker> tracker;
    };
    engine::Routine takeCarsNextFrame();
    void takeCars();
    RaceTracker* trackOf(engine::GameObject& car);
    race::Standing standingOf(const Car& car) const;
    void showWrongWay(bool on);
    void finish();

    bool ready_ = false;
    bool released_ = false;
    bool finished_ = false;
    bool timeTrial_ = false;
    Car player_;
    engine::Ref<engine::Rigidbody> playerBody_;
    std::vector<Car> opponents_;
    std::vector<race::Standing> standings_; // of the opponents, refilled each frame
    int routeSegment_ = 0;
    float againstTime_ = 0;
    int place_ = 1;
    int cars_ = 1;
    int checkpoint_ = 0;
    int checkpoints_ = 0;
    bool wrongWay_ = false;
};
