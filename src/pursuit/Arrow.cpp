/*
 * Sets the texture offset afresh from game time at each update instead of adding steps, so no
 * error builds up: 3 seconds at 0.5 gives 1.5.
 */
#include "pursuit/Arrow.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace pursuit {

void Arrow::update() {
    if (!rend) return;
    if (auto m = rend->material())
        m->setMainTextureOffset({static_cast<float>(engine::Time::time()) * scrollSpeed, 0});
}

namespace {
const engine::ComponentRegistrar<Arrow> reg("Arrow", [](auto& t) {
    t.field("scrollSpeed", &Arrow::scrollSpeed);
    t.field("rend", &Arrow::rend);
});
} // namespace

} // namespace pursuit
