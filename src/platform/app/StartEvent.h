#pragma once
// Calls the operations bound in scene data once, when the scene's components start: how a scene starts work
// that its components leave to it (the intro's connectivity probes).
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class StartEvent : public Component {
  public:
    Event onStart;
    void start() override { onStart.invoke(); }
};

} // namespace engine
