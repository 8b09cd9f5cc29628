#pragma once
// What the physics hands to components after a step: contact points of a collision, the collision itself,
// and ray-cast hits. Contacts are copied out of the solver, so a callback may keep or change anything.
//
// Collision (as seen by the component that receives it; "this" is its own body or collider):
//   collider, rigidbody, gameObject   the other side (gameObject: the other body's object, or the other
//                                      collider's object when it has no body)
//   contacts()                        up to kMaxContacts points; normal points from the other side into this
//   relativeVelocity                  linear velocity of the other side minus this side's, m/s, as it was
//                                      before the step's solver acted (on enter: the impact speed)
//   impulse                           total impulse the solver applied at the contacts this step, N·s
#include <array>
#include <cstdint>
#include <span>

#include "platform/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;          // from the other collider towards this one
    float separation = 0; // negative while the shapes overlap, metres
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 8;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 relativeVelocity;
    Vec3 impulse;
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contactBuffer{};

    std::span<const ContactPoint> contacts() const { return {contactBuffer.data(), size_t(contactCount)}; }
    // First contact point; a zeroed point when there is none.
    const ContactPoint& getContact(int index) const { return contactBuffer[size_t(index < 0 ? 0 : index)]; }
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0; // from the ray's origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, or null for a static collider
    int triangleIndex = -1;         // for mesh and terrain colliders, else -1
    GameObject* gameObject() const;
};

// How a force added to a body is applied at the next physics step.
enum class ForceMode {
    Force,          // newtons, over the step
    Acceleration,   // m/s², over the step, independent of mass
    Impulse,        // N·s, at once
    VelocityChange, // m/s, at once, independent of mass
};

// Whether queries report trigger volumes.
enum class QueryTriggers { Ignore, Collide };

} // namespace engine
