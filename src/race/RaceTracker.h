#pragma once
// On every car of a race (added by RaceInfo): the gates of the course this car has driven out of, in
// order round the course. Gates are the children of the checkpoint container, whatever their tag, so the
// start line counts before and after the finish is armed; a gate driven out of again or backwards does
// not count.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class RaceTracker : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Gates; // the checkpoint container "W-P-C"
    int passed = 0;                        // gates driven out of in order
    int next = 0;                          // child index of the gate the car heads for

    void onTriggerExit(engine::Collider& volume) override;
};
