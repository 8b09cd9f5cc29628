/*
 * Builds a Bullet capsule along the chosen axis from the scaled fields, and makes the shape key
 * from the unscaled ones.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Register.h"
#include "platform/physics/ShapeKey.h"

namespace engine {

btCollisionShape* CapsuleCollider::createShape(const Vec3& s, Vec3& offset) {
    offset = engine::scale(center, s);
    // A direction outside 0 to 2 counts as y, which also keeps the index into s valid.
    int axis = direction < 0 || direction > 2 ? 1 : direction;
    float along = s[axis];
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(std::fabs(radius) * across, 0.001f);
    // Bullet's height leaves out the caps, so both radii come off: height 2 and radius 0.5 at
    // scale 1 give 1. At 0 the shape is a sphere.
    float cylinder = std::max(std::fabs(height) * along - 2.0f * r, 0.0f);
    if (axis == 0) return new btCapsuleShapeX(r, cylinder);
    if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

uint64_t CapsuleCollider::shapeKey() const {
    return ShapeKey().add(center).add(radius).add(height).add(direction).value();
}

namespace {
const ComponentRegistrar<CapsuleCollider, Collider> reg("CapsuleCollider", [](auto& t) {
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
});
} // namespace

} // namespace engine
