#include "garage/CarRig.h"

namespace garage {

void setBrakeTorque(engine::Wheel*, float) {}
float suspensionDistance(const engine::Wheel*) { return 0; }
void setSuspensionDistance(engine::Wheel*, float) {}
bool readTuning(const engine::GameObject&, Tuning&) { return false; }
void applyTuning(engine::GameObject&, const Tuning&) {}
void keepEngineOff(engine::GameObject&) {}

} // namespace garage
