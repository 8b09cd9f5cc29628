#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

namespace engine {

std::shared_ptr<Material> RenderSettings::skybox;

void RenderSettings::reset() {
    skybox.reset();
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientLight = {0.2f, 0.2f, 0.2f, 1};
    ambientIntensity = 1;
}

} // namespace engine

#include "platform/core/World.h"

namespace engine {
namespace {
// Each scene starts from the defaults; its SceneLighting (if any) then sets its own look.
const bool resetOnLoad = [] {
    World::instance().beforeSceneLoadListeners.push_back([](const std::string&) { RenderSettings::reset(); });
    return true;
}();
} // namespace
} // namespace engine
