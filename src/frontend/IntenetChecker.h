#pragma once
// The repeating connectivity probe: every 5 seconds of game time, for as long as it lives, shows the
// no-connection panel on a failed probe and hides it on a successful one.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class IntenetChecker : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Failed;

    engine::Routine Check3sec();
    engine::Routine checkInternetConnection();
    void startCheck3sec() { startRoutine(Check3sec()); }
    void startCheckInternetConnection() { startRoutine(checkInternetConnection()); }
};
