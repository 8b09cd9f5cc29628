/*
 * Looks the probe address up in the settings at each call and keeps no copy.
 */
#include "platform/net/ConnectivityProbe.h"

#include "platform/app/Settings.h"

namespace engine {

bool connectivityProbeConfigured() {
    return !Settings::get("probe_url").empty();
}

WebRequest sendConnectivityProbe() {
    return WebRequest::get(Settings::get("probe_url"), BodyKind::Text);
}

} // namespace engine
