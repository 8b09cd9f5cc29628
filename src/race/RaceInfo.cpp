/*
 * Ranks the player among the opponents each frame and draws the result on the HUD. start() leaves
 * the gathering of cars to a routine one frame later, and update() does nothing until takeCars()
 * has set ready_. From then on each frame compares the trackers' gate counts, moves the map dots,
 * and checks the velocity against the route. StartGame's FinishTimer, seen clear and then set
 * again, switches update() over to finish(), which keeps rewriting the result from StartGame's
 * Position and Timelap.
 */
#include "race/RaceInfo.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/WaypointRoute.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/RaceRules.h"
#include "race/RaceTracker.h"
#include "race/StartGame.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {
// Drops the height, so distances, map points and directions are all compared in the x-z plane.
Vec2 ground(const Vec3& p) {
    return {p.x, p.z};
}
} // namespace

void RaceInfo::start() {
    const std::string mode = PrefsStore::instance().getString(progress::kGameMode);
    timeTrial_ = mode == "Time";
    showWrongWay(false);
    startRoutine(takeCarsNextFrame());
}

// The list is taken a frame late because a list made in start() could still hold opponents that
// are about to be removed.
Routine RaceInfo::takeCarsNextFrame() {
    co_await nextFrame();
    takeCars();
}

// Reuses a tracker the car already has, so a car never gets a second one from here, and points it
// at this race's gates.
RaceTracker* RaceInfo::trackOf(GameObject& car) {
    RaceTracker* t = car.getComponent<RaceTracker>();
    if (!t) t = car.addComponent<RaceTracker>();
    t->Gates = Gates;
    return t;
}

// Without a player or any gate this returns before ready_ is set. The routine runs it once, so the
// live display then stays off for the whole scene.
void RaceInfo::takeCars() {
    World& world = World::instance();
    GameObject* player = world.findWithTag("Player");
    if (!player || !Gates || Gates->transform().childCount() == 0) return;
    player_ = {player, trackOf(*player)};
    playerBody_ = player->getComponent<Rigidbody>();
    opponents_.clear();
    if (GameObject* grid = Opponents.get())
        for (Transform* t : grid->transform().children()) {
            GameObject& car = t->gameObject();
            // Cars on their way out must not count in the standings, and a player's car standing
            // inside the grid must not be ranked against itself.
            if (car.destroyPending() || !car.activeInHierarchy() || &car == player) continue;
            opponents_.push_back({&car, trackOf(car)});
        }
    // Room for every opponent now means the refill in update() needs no allocation.
    standings_.reserve(opponents_.size());
    checkpoints_ = Gates->transform().childCount();

    if (MapView* map = Map.get()) {
        map->outline.clear();
        if (WaypointRoute* route = Route.get()) {
            // The route may not have built its points yet, and the outline would be empty without
            // them.
            if (route->pointCount() == 0) route->rebuild();
            for (int i = 0; i < route->pointCount(); ++i)
                map->outline.push_back(ground(route->point(i)));
            routeSegment_ = 0;
            // Searches the whole route once for the player's segment; update() then carries on
            // from routeSegment_ with project().
            route->projectGlobal(player->transform().position(), routeSegment_);
        }
        map->fitOutline();
        // Dot 0 is the player and dot i + 1 is opponent i, so five opponents make six dots. The
        // colours use the same order.
        map->dots.assign(1 + opponents_.size(), Vec2{});
        map->dotColors.assign(1 + opponents_.size(), OpponentColor);
        map->dotColors[0] = PlayerColor;
        for (size_t i = 0; i < opponents_.size(); ++i)
            if (auto* d = opponents_[i].object->getComponent<WheelColliderSelector>(); d && d->Body) {
                Color c = d->Body->getColor("_Color");
                // The paint's own alpha is replaced so that the dot is drawn opaque.
                c.a = 1;
                map->dotColors[i + 1] = c;
            }
    }
    // Set last, so update() never works on half-filled lists.
    ready_ = true;
}

// A car whose object or tracker is gone gives the default standing: no gates and distance 0.
race::Standing RaceInfo::standingOf(const Car& car) const {
    race::Standing s;
    const RaceTracker* t = car.tracker.get();
    GameObject* o = car.object.get();
    if (!t || !o) return s;
    s.gates = t->passed;
    if (Transform* gate = Gates ? Gates->transform().child(t->next) : nullptr)
        s.toNext = (ground(gate->position()) - ground(o->transform().position())).length();
    return s;
}

void RaceInfo::update() {
    // Once finished, the live part stays off for good, but the result is written again each frame
    // because Position can still change.
    if (!ready_ || finished_) {
        if (finished_) finish();
        return;
    }
    GameObject* player = player_.object.get();
    if (!player) return;
    // Place among the cars still in the race.
    const race::Standing mine = standingOf(player_);
    standings_.clear();
    MapView* map = Map.get();
    size_t dot = 1;
    for (const Car& car : opponents_) {
        GameObject* o = car.object.get();
        // An opponent that has gone is left out of the standings, so the total shown falls with
        // it: "3 / 6" can become "3 / 5".
        if (!o) continue;
        standings_.push_back(standingOf(car));
        if (map && dot < map->dots.size()) map->dots[dot++] = ground(o->transform().position());
    }
    if (map && !map->dots.empty()) {
        map->dots[0] = ground(player->transform().position());
        if (dot < map->dots.size()) map->dots.resize(dot); // an opponent gone: its dot goes too
    }
    place_ = race::livePlace(mine, standings_);
    cars_ = 1 + static_cast<int>(standings_.size());
    // The first gate driven out of is the start line, which is not progress, hence the minus one.
    // With 18 gates, passed = 0 or 1 shows 0, 4 shows 3 and 19 shows 18; further laps stay at 18.
    checkpoint_ = std::clamp(mine.gates - 1, 0, checkpoints_);
    if (Text* t = PlaceText.get()) progress::assignText(t->text, race::countText("", place_, cars_));
    if (Text* t = ProgressText.get())
        progress::assignText(t->text, race::countText("", checkpoint_, checkpoints_));

    ::StartGame* st = Race.get();
    // FinishTimer counts as the finish after it has been seen clear once. Without released_, a
    // flag still set during the count-down would end the race before it began.
    if (st && !st->FinishTimer) released_ = true;
    if (released_ && st && st->FinishTimer) {
        finished_ = true;
        showWrongWay(false);
        if (GameObject* hud = Hud.get()) hud->setActive(false);
        finish();
        return;
    }

    // Against the course: the ground velocity turned more than 120° from the route's direction here.
    bool against = false;
    // A direction needs at least two route points, and before the release the car is not judged.
    if (WaypointRoute* route = Route.get(); route && released_ && route->pointCount() >= 2)
        if (Rigidbody* body = playerBody_.get()) {
            const float s = route->project(player->transform().position(), routeSegment_);
            against =
                race::againstCourse(ground(body->velocity()), ground(route->directionAt(s)), wrongWaySpeed);
        }
    // A single frame in the right direction starts the count again, so a short spin shows nothing.
    // At 60 frames a second the default 0.7 s is about 42 frames in a row.
    againstTime_ = against ? againstTime_ + Time::deltaTime() : 0.0f;
    showWrongWay(againstTime_ >= wrongWayDelay);
}

void RaceInfo::showWrongWay(bool on) {
    wrongWay_ = on;
    // Switches the object when its state differs, not on every frame.
    if (GameObject* notice = WrongWay.get(); notice && notice->activeSelf() != on) notice->setActive(on);
}

// The finish panel's words follow the finish decision (which a second finish runs again).
void RaceInfo::finish() {
    Text* words = PlaceWords.get();
    ::StartGame* st = Race.get();
    if (!words || !st) return;
    PrefsStore& prefs = PrefsStore::instance();
    // Position is the number of opponents already finished: 2 gives place 3, so the board reads "3
    // / 6" and the panel "THIRD PLACE". In a time trial Timelap is held against the saved level
    // time instead.
    const race::FinishOutcome outcome = race::decideFinish(timeTrial_ ? "Time" : "Race", st->Position,
                                                           st->Timelap, prefs.getFloat(progress::kLevelTime));
    // The board goes on showing the place, now the one the finish decided.
    if (Text* t = PlaceText.get()) progress::assignText(t->text, race::countText("", outcome.place, cars_));
    if (timeTrial_)
        progress::assignText(words->text,
                             outcome.result == race::FinishResult::Win ? "WITHIN THE TIME" : "OVER THE TIME");
    else
        progress::assignText(words->text, race::placeWords(outcome.place));
}

namespace {
const ComponentRegistrar<RaceInfo> reg("RaceInfo", [](auto& t) {
    t.field("PlaceText", &RaceInfo::PlaceText);
    t.field("ProgressText", &RaceInfo::ProgressText);
    t.field("Map", &RaceInfo::Map);
    t.field("WrongWay", &RaceInfo::WrongWay);
    t.field("Hud", &RaceInfo::Hud);
    t.field("PlaceWords", &RaceInfo::PlaceWords);
    t.field("Gates", &RaceInfo::Gates);
    t.field("Opponents", &RaceInfo::Opponents);
    t.field("Route", &RaceInfo::Route);
    t.field("Race", &RaceInfo::Race);
    t.field("PlayerColor", &RaceInfo::PlayerColor);
    t.field("OpponentColor", &RaceInfo::OpponentColor);
    t.field("wrongWaySpeed", &RaceInfo::wrongWaySpeed);
    t.field("wrongWayDelay", &RaceInfo::wrongWayDelay);
    // These five go through the getters and have no setter here, unlike the fields above.
    t.property("place", [](RaceInfo& r) { return r.place(); });
    t.property("cars", [](RaceInfo& r) { return r.cars(); });
    t.property("checkpoint", [](RaceInfo& r) { return r.checkpoint(); });
    t.property("checkpoints", [](RaceInfo& r) { return r.checkpoints(); });
    t.property("wrongWay", [](RaceInfo& r) { return r.wrongWay(); });
});
} // namespace
