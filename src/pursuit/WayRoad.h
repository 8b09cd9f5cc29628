#pragma once
// A route of the kit: its waypoints are the positions of its direct children, in child order, taken before
// the route's first frame. The children carry the tag "Way".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pursuit {

class WayRoad : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> waypoints;

    // Filled before the first frame; a car that asks earlier (its own start ran first) gets it filled then.
    void start() override { fill(); }
    void fill();
    int count() const { return static_cast<int>(waypoints.size()); }
    // The waypoint's object at index i, or null outside the route or for a destroyed one.
    engine::GameObject* point(int i) const;

  private:
    bool filled_ = false;
};

} // namespace pursuit
