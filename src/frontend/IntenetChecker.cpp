#include "frontend/IntenetChecker.h"

#include "platform/core/Register.h"
#include "platform/net/ConnectivityProbe.h"

using namespace engine;

namespace {
// 5 seconds, whatever the routine's name says.
constexpr float kProbeInterval = 5.0f;
} // namespace

// One routine that goes round, rather than each round starting the next: the same probes at the same
// moments, without a new routine every 5 seconds.
Routine IntenetChecker::Check3sec() {
    while (true) {
        co_await wait(kProbeInterval);
        // The probe runs on its own; the next round does not wait for it.
        startCheckInternetConnection();
    }
}

Routine IntenetChecker::checkInternetConnection() {
    if (!connectivityProbeConfigured()) co_return;
    WebRequest probe = sendConnectivityProbe();
    co_await probe;
    if (Failed) Failed->setActive(probe.failed());
}

namespace {
const ComponentRegistrar<IntenetChecker> reg("IntenetChecker", [](auto& t) {
    t.field("Failed", &IntenetChecker::Failed);
    t.method("Check3sec", &IntenetChecker::startCheck3sec);
    t.method("checkInternetConnection", &IntenetChecker::startCheckInternetConnection);
});
} // namespace
