#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Register.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ShapeKey.h"

namespace engine {

btCollisionShape* BoxCollider::createShape(const Vec3& s, Vec3& offset) {
    Vec3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
    offset = engine::scale(center, s);
    // Bullet keeps its margin inside the box (setMargin keeps the outer size); thin boxes get a thin one.
    auto* box = new btBoxShape(toBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, std::max(smallest * 0.5f, 0.001f)));
    return box;
}

uint64_t BoxCollider::shapeKey() const {
    return ShapeKey().add(center).add(size).value();
}

namespace {
const ComponentRegistrar<BoxCollider, Collider> reg("BoxCollider", [](auto& t) {
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
});
} // namespace

} // namespace engine
