/*
 * Builds a Bullet sphere from the scaled centre and radius, and fingerprints the unscaled fields.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Register.h"
#include "platform/physics/ShapeKey.h"

namespace engine {

btCollisionShape* SphereCollider::createShape(const Vec3& s, Vec3& offset) {
    offset = engine::scale(center, s);
    // Radius 0.5 under scale (1, 3, 2) becomes 1.5. The floor of 1 mm below keeps a zero radius
    // from giving an empty sphere.
    float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    return new btSphereShape(std::max(r, 0.001f));
}

uint64_t SphereCollider::shapeKey() const {
    return ShapeKey().add(center).add(radius).value();
}

namespace {
const ComponentRegistrar<SphereCollider, Collider> reg("SphereCollider", [](auto& t) {
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
});
} // namespace

} // namespace engine
