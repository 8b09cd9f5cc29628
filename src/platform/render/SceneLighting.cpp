#include "platform/render/SceneLighting.h"

#include "platform/core/Register.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace engine {

void SceneLighting::awake() {
    RenderSettings::skybox = skybox;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::ambientLight = ambientLight;
}

namespace {
const ComponentRegistrar<SceneLighting> reg("SceneLighting", [](auto& t) {
    t.field("skybox", &SceneLighting::skybox);
    t.field("fog", &SceneLighting::fog);
    t.field("fogColor", &SceneLighting::fogColor);
    t.field("fogDensity", &SceneLighting::fogDensity);
    t.field("ambientLight", &SceneLighting::ambientLight);
    // The global state as it stands now (the game may have changed it since the scene loaded).
    t.property("currentSkybox", [](SceneLighting&) { return RenderSettings::skybox; });
    t.property("currentFog", [](SceneLighting&) { return RenderSettings::fog; });
});
} // namespace

} // namespace engine
