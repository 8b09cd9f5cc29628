/*
 * Turns each car's straight-line distance to its last live route object into a place and writes it
 * to two labels. The number of cars is counted once at start; after that each frame ranks the
 * stored distances first and measures new ones afterwards, so the place shown rests on the
 * previous frame's measurements. A smaller distance means a better place.
 */
#include "pursuit/CarPosition.h"

#include <charconv>

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "pursuit/DisplayRules.h"
#include "pursuit/ISpeed.h"

namespace pursuit {

using engine::GameObject;

namespace {
// Sets a label to a whole number without allocating (the text fits the string's own buffer).
void showInt(const engine::Ref<engine::Text>& label, int value) {
    if (!label) return;
    char buf[16];
    // Sixteen characters hold any 32-bit int (at most 11, sign included), so the conversion's
    // error code needs no check.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    label->text.assign(buf, r.ptr);
}
} // namespace

void CarPosition::start() {
    TotalPlayer = display::totalPlayers(bool(Player), bool(AI1), bool(AI2), bool(AI3));
    Post.reserve(4);
}

namespace {
// The last of the car's "Way" objects still alive, or null.
GameObject* lastWay(const ISpeed& s) {
    const auto& ways = s.waypoints.waypoints2;
    for (auto it = ways.rbegin(); it != ways.rend(); ++it)
        if (GameObject* way = it->get()) return way;
    return nullptr;
}
} // namespace

float CarPosition::aiDistance(const engine::Ref<GameObject>& car, float d) const {
    // A large distance sorts an unset car behind the others.
    if (!car) return 99999;
    ISpeed* s = car->getComponent<ISpeed>();
    if (!s) return d;
    if (GameObject* way = lastWay(*s))
        return engine::distance(way->transform().position(), car->transform().position());
    return d;
}

void CarPosition::update() {
    const float all[4] = {PlayerDistance, AI1PositionDistance, AI2PositionDistance, AI3PositionDistance};
    Post.clear();
    // Takes the first TotalPlayer distances in fixed order, so the count must match cars filled in
    // from the front. The list is rebuilt every frame because ranking sorts it in place: 120, 80,
    // 200 with the player at 120 gives place 2.
    for (int i = 0; i < TotalPlayer && i < 4; ++i)
        Post.push_back(all[i]);
    CurrentPos = display::rankPlayer(Post, PlayerDistance);
    showInt(Pos, CurrentPos);
    showInt(TotalPos, TotalPlayer);

    if (Player) {
        if (ISpeed* s = Player->getComponent<ISpeed>()) {
            PlayerDistance = s->waypoints.distance;
            const engine::Vec3 p = Player->transform().position();
            GameObject* closest = s->waypoints.closest.get();
            float toClosest = closest ? engine::distance(closest->transform().position(), p) : 0;
            // With a live route object the stored waypoint distance is replaced: 30 to that object
            // plus 5 to the closest one gives 35.
            if (GameObject* way = lastWay(*s))
                PlayerDistance = engine::distance(way->transform().position(), p) + toClosest;
        }
    } else {
        // Retried each frame until an object is found; measuring starts on the following frame.
        Player.reset(engine::World::instance().findWithTag("Player"));
    }
    // The old value is passed in so that a car with nothing to measure against keeps its last
    // distance.
    AI1PositionDistance = aiDistance(AI1, AI1PositionDistance);
    AI2PositionDistance = aiDistance(AI2, AI2PositionDistance);
    AI3PositionDistance = aiDistance(AI3, AI3PositionDistance);
}

namespace {
const engine::ComponentRegistrar<CarPosition> reg("CarPosition", [](auto& t) {
    t.field("Player", &CarPosition::Player);
    t.field("AI1", &CarPosition::AI1);
    t.field("AI2", &CarPosition::AI2);
    t.field("AI3", &CarPosition::AI3);
    t.field("PlayerDistance", &CarPosition::PlayerDistance);
    t.field("AI1PositionDistance", &CarPosition::AI1PositionDistance);
    t.field("AI2PositionDistance", &CarPosition::AI2PositionDistance);
    t.field("AI3PositionDistance", &CarPosition::AI3PositionDistance);
    t.field("Pos", &CarPosition::Pos);
    t.field("TotalPos", &CarPosition::TotalPos);
    t.field("CurrentPos", &CarPosition::CurrentPos);
    t.field("TotalPlayer", &CarPosition::TotalPlayer);
    t.field("Post", &CarPosition::Post);
});
} // namespace

} // namespace pursuit
