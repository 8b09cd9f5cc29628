#pragma once
// Base of the shapes a scene gives to the physics. A collider belongs to the nearest Rigidbody on its own
// object or above it; without one it is static (roads, walls, buildings). A trigger collider reports
// enter and exit, never pushes.
//
// Fields (scene data):
//   isTrigger    a volume that reports onTriggerEnter/onTriggerExit: one of each per body (or bodiless
//                collider) and volume, however many colliders that body has
//   friction     Coulomb coefficient against other colliders (tyres use their own curves), default 0.6
//   bounciness   restitution 0..1, default 0
//   tyreGrip     what a tyre on this surface keeps of its friction curves, 0..2 (default 1: dry road;
//                grass and sand take less)
//   rollingResistance  a rolling tyre's drag as a share of its load (default 0; grass about 0.2, sand
//                more), slowing a car that leaves the road
// The layer is the object's layer; ray casts filter on it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class GameObject;
class PhysicsWorld;
struct PhysicsColliderRecord;

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    float tyreGrip = 1.0f;
    float rollingResistance = 0.0f;

    // The body this collider moves with (null: static), as of the last physics step or placement.
    Rigidbody* attachedRigidbody() const;
    // The attached body's object, or the top of the hierarchy for a static collider.
    GameObject* rootObject() const;
    // World bounding box of the shape as the physics holds it; an empty box at the object's position
    // before the collider has been placed in the physics.
    Bounds bounds() const;
    // Call after code changes a shape field at run time. Fields written through reflection (scripts,
    // animation clips) are compared with the built shape at the next step without it; mesh data is not.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    // The shape in the collider's own frame (object scale applied), offset by `center` where it has one.
    // Returns null for an unusable shape; the collider then takes no part.
    virtual btCollisionShape* createShape(const Vec3& scale, Vec3& offset) = 0;
    // A fingerprint of the shape fields; a change rebuilds the shape at the next step.
    virtual uint64_t shapeKey() const = 0;
    // Meshes that cannot move (a triangle mesh not marked convex) refuse to join a moving body.
    virtual bool staticOnly() const { return false; }
    // Shapes placed without the object's rotation (terrain).
    virtual bool axisAligned() const { return false; }

  private:
    friend class PhysicsWorld;
    PhysicsColliderRecord* record_ = nullptr;
};

} // namespace engine
