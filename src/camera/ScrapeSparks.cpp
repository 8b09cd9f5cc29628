#include "camera/ScrapeSparks.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"

using namespace engine;

void ScrapeSparks::scrape(const Collision& c) {
    ParticleSystem* sparks = Sparks.get();
    if (!sparks || c.contactCount == 0) return;
    const ContactPoint& p = c.getContact(0);
    // The ground under the wheels is no scrape: only contacts that push the body sideways.
    if (std::fabs(p.normal.y) > 0.6f) return;
    const Vec3 slide = c.relativeVelocity - p.normal * dot(c.relativeVelocity, p.normal);
    if (slide.length() < MinSpeed) return;
    Transform& t = sparks->transform();
    // Thrown back along the slide and away from the wall.
    t.setPositionAndRotation(p.point,
                             Quat::lookRotation((slide.normalized() + p.normal * 0.5f).normalized()));
    sparks->emit(3);
}

namespace {
const ComponentRegistrar<ScrapeSparks> reg("ScrapeSparks", [](auto& t) {
    t.field("Sparks", &ScrapeSparks::Sparks);
    t.field("MinSpeed", &ScrapeSparks::MinSpeed);
});
} // namespace
