#pragma once
// Chooses the garage's orbit camera when the scene starts: on Android the touch camera runs and the
// pointer one is switched off; elsewhere both keep the enabled state the scene gave them.
#include "platform/core/Component.h"

class CameraOrbit;
class CameraTargetOrientationScript;

class OrbitEditorChecker : public engine::Component {
  public:
    engine::Ref<CameraOrbit> EditorCam;
    engine::Ref<CameraTargetOrientationScript> AndroidCam;

    void start() override;
};
