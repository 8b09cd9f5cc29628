/*
 * Tracks the police cars in the world and shows how near the closest one is to the player as up to
 * three level objects. Each physics step finds the player and the police again by tag, and the
 * measured distance picks the level.
 */
#include "pursuit/Manager.h"

#include <limits>

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "pursuit/DisplayRules.h"

namespace pursuit {

void Manager::start() {
    Player.reset(engine::World::instance().findWithTag("Player"));
    found_.reserve(16);
    PoliceCars.reserve(16);
}

void Manager::fixedUpdate() {
    auto& world = engine::World::instance();
    Player.reset(world.findWithTag("Player"));
    // This measures to the car chosen in the previous step, since the search for the nearest comes
    // below. Without a player or a police car the last distance stays.
    if (Player && closestPolice)
        distance = engine::distance(Player->transform().position(), closestPolice->transform().position());

    found_.clear();
    world.findAllWithTag("Police", found_);
    PoliceCars.clear();
    for (auto* p : found_)
        PoliceCars.emplace_back(p);
    if (Player) {
        const engine::Vec3 me = Player->transform().position();
        float best = std::numeric_limits<float>::infinity();
        engine::GameObject* nearest = nullptr;
        for (auto* p : found_) {
            // Squared lengths order the cars just as plain ones do and save the square root. With
            // no police the result is null.
            float d = (p->transform().position() - me).sqrLength();
            if (d < best) best = d, nearest = p;
        }
        closestPolice.reset(nearest);
    }

    auto show = [](const engine::Ref<engine::GameObject>& o, bool on) {
        if (o) o->setActive(on);
    };
    switch (display::wantedLevel(distance, bool(Player))) {
    case display::Wanted::None:
        show(level1, false), show(level2, false), show(level3, false);
        break;
    case display::Wanted::One:
        show(level1, true), show(level2, false), show(level3, false);
        break;
    case display::Wanted::Two:
        show(level1, true), show(level2, true), show(level3, false);
        break;
    case display::Wanted::Three:
        show(level1, true), show(level2, true), show(level3, true);
        break;
    // The level objects keep whatever state the last change gave them.
    case display::Wanted::Unchanged:
        break;
    }
}

namespace {
const engine::ComponentRegistrar<Manager> reg("Manager", [](auto& t) {
    t.field("Player", &Manager::Player);
    t.field("distance", &Manager::distance);
    t.field("PoliceCars", &Manager::PoliceCars);
    t.field("closestPolice", &Manager::closestPolice);
    t.field("level1", &Manager::level1);
    t.field("level2", &Manager::level2);
    t.field("level3", &Manager::level3);
});
} // namespace

} // namespace pursuit
