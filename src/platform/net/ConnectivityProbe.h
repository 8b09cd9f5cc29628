#pragma once
// The connectivity probe: a GET of the page named by the "probe_url" setting, of which only success or
// failure is used. With the setting empty no probe is sent.
#include "platform/net/WebRequest.h"

namespace engine {

bool connectivityProbeConfigured();
// The body is not read, so the probe takes the text cap like any small page.
WebRequest sendConnectivityProbe();

} // namespace engine
