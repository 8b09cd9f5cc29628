/*
 * Passes a collider's enabling, disabling, destruction and field changes on to the physics world,
 * and answers questions about its body and extent from record_. Without a record, the body is
 * looked up through the object hierarchy instead and the bounds shrink to the transform's
 * position.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (record_) PhysicsWorld::instance().removeCollider(*this);
}

void Collider::onEnable() {
    PhysicsWorld::instance().addCollider(*this);
}
void Collider::onDisable() {
    PhysicsWorld::instance().removeCollider(*this);
}
void Collider::onDestroy() {
    PhysicsWorld::instance().removeCollider(*this);
}
void Collider::refresh() {
    PhysicsWorld::instance().colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A record's answer stands even when it is null; the parents are not searched then.
    if (record_) return record_->body ? record_->body->rigidbody : nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

// Without a rigidbody, the top of the transform hierarchy stands in.
GameObject* Collider::rootObject() const {
    if (Rigidbody* rb = attachedRigidbody()) return &rb->gameObject();
    return &transform().root().gameObject();
}

Bounds Collider::bounds() const {
    Bounds b{transform().position(), Vec3{}};
    if (!record_ || !record_->shape) return b;
    btVector3 mn, mx;
    // A collider with its own collision object takes that object's transform. One that is a child
    // of a body's compound has a transform relative to the body, so the body's must be multiplied
    // in from the left to reach world space.
    if (record_->object) {
        record_->shape->getAabb(record_->object->getWorldTransform(), mn, mx);
    } else if (record_->body && record_->body->body && record_->childIndex >= 0) {
        btCompoundShape* comp = record_->body->compound;
        btTransform world =
            record_->body->body->getWorldTransform() * comp->getChildTransform(record_->childIndex);
        record_->shape->getAabb(world, mn, mx);
    } else {
        return b;
    }
    b.setMinMax(fromBt(mn), fromBt(mx));
    return b;
}

namespace {
const ComponentRegistrar<Collider> reg("Collider", [](auto& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("friction", &Collider::friction);
    t.field("bounciness", &Collider::bounciness);
    t.field("tyreGrip", &Collider::tyreGrip);
    t.field("rollingResistance", &Collider::rollingResistance);
    t.method("refresh", &Collider::refresh);
});
} // namespace

} // namespace engine
