#pragma once
// The physics service behind Rigidbody, the colliders and Wheel (engine-internal; game code uses
// Physics.h and the components). It owns the Bullet world, keeps bodies and shapes in step with the
// Transforms, runs the wheels, and hands out trigger and collision callbacks after each step.
//
// One physics step (0.02 s), in this order:
//   1. structure: colliders joined to the nearest body above them, shapes (re)built where fields changed;
//   2. placement set by code taken over (teleports, kinematic moves, static colliders that moved);
//   3. forces and impulses added since the last step applied; body settings (mass, drag) taken over;
//   4. wheels: one ray per wheel, then Physics::wheelSubsteps() updates (half that above 8 m/s) of
//      suspension, tyres and spin, each applying impulses to the car's body (gravity of wheeled bodies is
//      applied here, per update);
//   5. one Bullet step of dt;
//   6. Transforms of moving bodies written back;
//   7. contacts gathered into pairs, compared with the last step's pairs, and the callbacks delivered:
//      trigger enter/exit, collision enter/stay/exit.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RayCast.h"

class btDiscreteDynamicsWorld;
class btBroadphaseInterface;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btGhostPairCallback;

namespace engine {

class Collider;
class Rigidbody;
class Wheel;
struct PhysicsBodyRecord;

// Something that takes part in contacts: a body (with all its colliders) or a collider of its own
// (static or trigger).
struct PhysicsEntity {
    uint32_t id = 0; // creation serial: pairs and callbacks are ordered by it, never by address
    bool isBody = false;
};

struct PhysicsColliderRecord : PhysicsEntity {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    PhysicsBodyRecord* body = nullptr; // the body it belongs to (also for a trigger that rides on it)
    btCollisionShape* shape = nullptr; // owned
    Vec3 shapeOffset;                  // centre of the shape in the collider's frame
    uint64_t key = 0;                  // shapeKey() when built
    Vec3 scale{1, 1, 1};
    btCollisionObject* object = nullptr; // own object (static or trigger), owned
    int childIndex = -1;                 // in the body's compound
    Vec3 localPosition;                  // relative to the body (its object's origin)
    Quat localRotation;
    bool resolved = false;
};

struct PhysicsBodyRecord : PhysicsEntity {
    Rigidbody* rigidbody = nullptr;
    Ref<Rigidbody> ref;
    btRigidBody* body = nullptr;                   // owned
    btCompoundShape* compound = nullptr;           // owned
    std::vector<PhysicsColliderRecord*> colliders; // solid ones, in compound order
    std::vector<Wheel*> wheels;                    // in the order they were enabled
    std::vector<RayNeighbourhood> wheelRays;       // what lies around each wheel's ray, kept between steps
    RayNeighbourhood sweepNear;                    // what lies around the body's continuous-collision sweep
    bool dirty = true;                             // compound or mass properties to rebuild
    bool inWorld = false;
    float appliedMass = -1;
    Vec3 appliedCenterOfMass;
    bool appliedKinematic = false;
    float appliedDrag = -1, appliedAngularDrag = -1;
    Vec3 preStepVelocity, preStepAngularVelocity;
};

class PhysicsWorld : public EngineSystem {
  public:
    static PhysicsWorld& instance();
    ~PhysicsWorld() override;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addWheel(Wheel& w);
    void removeWheel(Wheel& w);

    void physicsStep(float dt) override;

    // Brings the structure and static placements up to date outside a step (queries call it). The bounding
    // boxes are brought up to date only when something moved since the last time, not at every query.
    void syncForQuery();
    // A collision object was placed by code (a body set to a position, a static collider moved).
    void notePlaced() { boxesStale_ = true; }
    // The body leaves the trigger volumes it is in without onTriggerExit (Rigidbody::teleport).
    void forgetTriggerPairs(const PhysicsBodyRecord& b);
    btDiscreteDynamicsWorld* dynamicsWorld() { return world_; }
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
    PhysicsBodyRecord* bodyOfObject(const btCollisionObject* object) const;
    // The record of a body in the world (null for none, or one not in it).
    static const PhysicsBodyRecord* recordOf(const Rigidbody* body);

    // Changes whenever a static object is added, removed, moved or reshaped.
    uint64_t staticGeneration() const { return staticGeneration_; }

    Vec3 gravity = {0, -9.81f, 0};
    int wheelSubsteps = 8;
    uint64_t steps = 0;

    const std::vector<std::unique_ptr<PhysicsBodyRecord>>& bodies() const { return bodies_; }
    const std::vector<std::unique_ptr<PhysicsColliderRecord>>& colliders() const { return colliders_; }

  private:
    PhysicsWorld();
    void createWorld();
    void destroyWorld();
    void resolveStructure();
    void resolveColliders();
    void rebuildBody(PhysicsBodyRecord& b);
    void placeOwnObject(PhysicsColliderRecord& c);
    bool buildShape(PhysicsColliderRecord& c);
    void syncPlacements();
    void applyForces(float dt);
    void writeBack();
    void gatherContacts();
    void deliver();
    PhysicsBodyRecord* findBodyFor(Collider& c) const;
    void removeFromWorld(PhysicsBodyRecord& b);
    void detachCollider(PhysicsColliderRecord& c);

    btDefaultCollisionConfiguration* config_ = nullptr;
    btCollisionDispatcher* dispatcher_ = nullptr;
    btBroadphaseInterface* broadphase_ = nullptr;
    btSequentialImpulseConstraintSolver* solver_ = nullptr;
    btDiscreteDynamicsWorld* world_ = nullptr;

    std::vector<std::unique_ptr<PhysicsColliderRecord>> colliders_;
    std::vector<std::unique_ptr<PhysicsBodyRecord>> bodies_;
    // Records of removed colliders and bodies, taken again by the next ones added: switching a car off and
    // on again (a spawner's pool) allocates nothing.
    std::vector<std::unique_ptr<PhysicsColliderRecord>> spareColliders_;
    std::vector<std::unique_ptr<PhysicsBodyRecord>> spareBodies_;
    std::vector<Wheel*> wheelScratch_;
    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    uint64_t staticGeneration_ = 1;
    // The collider transforms are watched (Transform::watch): the passes over every collider run only
    // after a watched transform or a reflected field changed since they last ran. Physics' own moves of
    // the bodies are not news to it.
    bool shapesToCompare_ = true;      // a collider asked for its shape to be built again
    uint64_t structureSeenMoves_ = 0;  // Transform::watchedChanges() when the structure pass last ran
    uint64_t structureSeenWrites_ = 0; // reflectedWrites() then
    uint64_t placementSeenMoves_ = 0;  // watchedChanges() when static placements were last brought up to date
    std::vector<PhysicsColliderRecord*> ridingTriggers_; // triggers of their own that move with a body
    bool staticsMayHaveMoved() const;
    void placeMovedStatics();
    bool boxesStale_ = true; // some object moved since the bounding boxes were last brought up to date

    // Contact pairs of this step and the last, sorted by (a, b) ids. Everything a callback needs is copied
    // out of Bullet while gathering, so callbacks may destroy or move anything.
    struct PairContact {
        Vec3 point;
        Vec3 normal; // towards side a
        float separation = 0;
        Ref<Collider> colliderA, colliderB;
    };
    struct Pair {
        uint32_t a = 0, b = 0; // entity ids; for a trigger pair b is the volume
        bool trigger = false;
        Ref<Collider> colliderA, colliderB; // first touching collider of each side
        Ref<Rigidbody> bodyA, bodyB;
        Ref<GameObject> objectA, objectB; // who receives the callbacks of each side
        Ref<GameObject> extraB;           // a trigger's body object, when it is not the volume's own
        Vec3 velocityA, velocityB;        // linear velocities before the step
        Vec3 impulseOnA;
        int contactCount = 0;
        std::array<PairContact, Collision::kMaxContacts> contacts;
    };
    struct ManifoldEntry {
        uint32_t a, b;
        int manifold;
        bool trigger;
        bool aIsObject0;
        PhysicsEntity* entityA;
        PhysicsEntity* entityB;
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        int pair; // in pairs_ (enter, stay) or lastPairs_ (exit)
    };
    void startPair(Pair& p, const ManifoldEntry& e);
    void addManifold(Pair& p, const ManifoldEntry& e);
    void fillCollision(Collision& out, const Pair& p, bool forA, bool exiting) const;
    std::vector<ManifoldEntry> entries_;
    std::vector<Pair> pairs_, lastPairs_;
    std::vector<Event> events_;
};

} // namespace engine
