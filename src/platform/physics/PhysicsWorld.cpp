/*
 * Mirrors the engine's colliders, bodies and wheels into a Bullet world, steps it, and turns its
 * contacts into component callbacks. Adding or removing a component creates or retires a record
 * and sets flags; the Bullet objects follow later, in resolveStructure. A step runs in a fixed
 * order: structure, placements from transforms, forces, wheels, Bullet's step, poses back to
 * transforms, then contacts and callbacks. Queries between steps go through syncForQuery, which
 * does the part they need. staticGeneration_ rises whenever the static world changes, so
 * neighbourhoods kept by ray casters can tell they are out of date. The Bullet world lives while
 * any collider or body is registered.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <type_traits>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContinuousCollision.h"
#include "platform/physics/RayCast.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/physics/WheelRest.h"
#include "platform/physics/WheelSimulation.h"

namespace engine {

namespace {
// Collision filter groups: bodies meet everything, static colliders meet bodies, trigger volumes meet
// bodies (and, when they ride on a body, static colliders too).
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
// Bullet pairs two objects only if each one's mask holds the other's group. With its values 1, 2
// and 16 for default, static and trigger, this mask is 19.
constexpr int kBodyMask = kBodyGroup | kStaticGroup | kTriggerGroup;
// Without the static bit, two static colliders are not paired. The trigger bit matters for
// triggers riding on a body, whose mask names statics; a trigger with no body leaves statics out
// of its own mask.
constexpr int kStaticMask = kBodyGroup | kTriggerGroup;

// userIndex of Bullet objects: what their user pointer points at.
constexpr int kUserBody = 1;
// Code that reads a user pointer looks at this index to choose the record type to cast to, so both
// must be set together.
constexpr int kUserCollider = 2;

// Within this many metres two solid shapes count as touching (triggers need a real overlap).
constexpr float kTouchDistance = 0.01f;

// Allows about 1e-5 m and under a thousandth of a radian of rounding. The dot product is taken
// without its sign because q and -q are the same rotation.
bool samePose(const Vec3& a, const Vec3& b, const Quat& qa, const Quat& qb) {
    return (a - b).sqrLength() < 1e-10f && std::fabs(dot(qa, qb)) > 1.0f - 1e-7f;
}

// Bullet's world, with boxes measured (and kinematic bodies' placements kept) over the objects that can be
// awake only. Bullet's own passes walk every object to ask each whether it is awake: a track's hundreds of
// barrier boxes, three times a step. Static colliders lie asleep for good (they are measured where code
// places them), so the passes keep a list of the others, in the world's order, made again whenever an
// object comes or goes.
class MovingBoxesWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        if (stale_) listAwake();
        // awake_ holds indices into Bullet's object array, so it must be remade before use once an
        // object has come or gone: Bullet fills the gap of a removed object with the last one.
        for (int i : awake_) {
            btCollisionObject* o = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }
    void saveKinematicState(btScalar timeStep) override {
        if (stale_) listAwake();
        // Bullet works out a kinematic body's velocity here from the change of placement since the
        // last step. A body moved 0.1 m in a 0.02 s step pushes others as if going 5 m/s. Riding
        // triggers are no rigid bodies, so upcast gives null and they are passed over.
        for (int i : awake_)
            if (btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
                body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
    }
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        stale_ = true;
    }
    void removeCollisionObject(btCollisionObject* o) override {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        stale_ = true;
    }
    // Needed besides removeCollisionObject, because Bullet's removeRigidBody takes the body out
    // without calling that override. Adding a rigid body does go through addCollisionObject.
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        stale_ = true;
    }

  private:
    void listAwake() {
        awake_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            const btCollisionObject* o = m_collisionObjects[i];
            // An object is left out only when it is both static and asleep. Others stay listed
            // even while inactive, and updateAabbs asks them again each time.
            if (m_forceUpdateAllAabbs || !o->isStaticObject() || o->getActivationState() != ISLAND_SLEEPING)
                awake_.push_back(i);
        }
        stale_ = false;
    }
    std::vector<int> awake_;
    bool stale_ = true;
};

} // namespace

PhysicsWorld& PhysicsWorld::instance() {
    static PhysicsWorld* w = [] {
        auto* p = new PhysicsWorld; // leaked with the World it serves
        World::instance().addSystem(p);
        return p;
    }();
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    // Installed before any Bullet object is made, so that what Bullet allocates is also released
    // through the same functions.
    bulletmemory::install();
    entries_.reserve(512);
    pairs_.reserve(256);
    lastPairs_.reserve(256);
    events_.reserve(512);
}

PhysicsWorld::~PhysicsWorld() {
    destroyWorld();
}

void PhysicsWorld::createWorld() {
    if (world_) return;
    // A neighbourhood gathered in an earlier world must not match this one.
    ++staticGeneration_;
    // Bullet's default pools hold 4,096 contact manifolds and pair algorithms (4 MB, all written when made,
    // so all resident). Beyond smaller pools Bullet takes blocks from bulletmemory, which keeps them for
    // reuse: a scene with more touching pairs pays a few allocations once, not every frame.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = new btDefaultCollisionConfiguration(pools);
    dispatcher_ = new btCollisionDispatcher(config_);
    broadphase_ = new btDbvtBroadphase();
    solver_ = new btSequentialImpulseConstraintSolver();
    world_ = new MovingBoxesWorld(dispatcher_, broadphase_, solver_, config_);
    // Only moving objects have their boxes measured in a step or a query: static colliders lie asleep and
    // are measured where code places them (placeOwnObject). Measured every step, they would never settle
    // in the broadphase's tree of fixed objects, and every ray would walk them all among the moving ones.
    world_->setForceUpdateAllAabbs(false);
    boxesStale_ = true;
    world_->setGravity(toBt(gravity));
}

void PhysicsWorld::destroyWorld() {
    // Nothing is left in the world (a scene was unloaded): the spare records go too.
    pairs_.clear();
    lastPairs_.clear();
    spareColliders_.clear();
    spareBodies_.clear();
    ++staticGeneration_;
    // The world goes first because it still uses the solver, broadphase and dispatcher while it is
    // torn down; the configuration goes last because the dispatcher was built on it.
    delete world_;
    delete solver_;
    delete broadphase_;
    delete dispatcher_;
    delete config_;
    world_ = nullptr;
    solver_ = nullptr;
    broadphase_ = nullptr;
    dispatcher_ = nullptr;
    config_ = nullptr;
}

// ------------------------------------------------------------------ registration

namespace {
// A record for a collider or body being added: a spare one when there is one (its lists keep their room),
// a new one otherwise.
template <class Record> std::unique_ptr<Record> reuse(std::vector<std::unique_ptr<Record>>& spares) {
    if (spares.empty()) {
        auto rec = std::make_unique<Record>();
        // Decided at compile time, since collider records have no such lists to reserve.
        if constexpr (std::is_same_v<Record, PhysicsBodyRecord>) {
            // Room for a car's colliders and wheels before its first build and step.
            rec->colliders.reserve(8);
            rec->wheelRays.reserve(4);
        }
        return rec;
    }
    std::unique_ptr<Record> rec = std::move(spares.back());
    spares.pop_back();
    return rec;
}

void clearRecord(PhysicsColliderRecord& c) {
    c = PhysicsColliderRecord{};
}

// Resets a body record but keeps the memory of its three lists: they are moved out before the
// assignment, which would free them, and moved back emptied. The wheel neighbourhoods stay in
// their list with generation 0.
void clearRecord(PhysicsBodyRecord& b) {
    std::vector<PhysicsColliderRecord*> colliders = std::move(b.colliders);
    std::vector<Wheel*> wheels = std::move(b.wheels);
    std::vector<RayNeighbourhood> wheelRays = std::move(b.wheelRays);
    b = PhysicsBodyRecord{};
    colliders.clear();
    wheels.clear();
    for (RayNeighbourhood& near : wheelRays)
        near.generation = 0; // kept with their room, gathered afresh
    b.colliders = std::move(colliders);
    b.wheels = std::move(wheels);
    b.wheelRays = std::move(wheelRays);
}

// Moves a removed record from the live list to the spares.
template <class Record>
void keepSpare(std::vector<std::unique_ptr<Record>>& live, Record* rec,
               std::vector<std::unique_ptr<Record>>& spares) {
    // `rec` must be in `live`, as the search result is used unchecked. The erase keeps the order
    // of the rest, so bodies go on being stepped in the order they were added.
    auto it = std::find_if(live.begin(), live.end(), [rec](auto& p) { return p.get() == rec; });
    clearRecord(*rec);
    spares.push_back(std::move(*it));
    live.erase(it);
}
} // namespace

void PhysicsWorld::addCollider(Collider& c) {
    if (c.record_) return;
    createWorld();
    auto rec = reuse(spareColliders_);
    // A reused record gets a new number. Contact pairs are matched by id from step to step, so a
    // fresh collider is not taken for the one that had the record before.
    rec->id = nextId_++;
    rec->collider = &c;
    rec->ref.reset(&c);
    c.record_ = rec.get();
    colliders_.push_back(std::move(rec));
    // Makes moves of this transform count in Transform::watchedChanges(), by which later passes
    // see whether they have anything to do. removeCollider undoes it.
    c.transform().watch();
    structureDirty_ = true;
    boxesStale_ = true;
}

void PhysicsWorld::detachCollider(PhysicsColliderRecord& c) {
    if (c.object) {
        world_->removeCollisionObject(c.object);
        ++staticGeneration_;
        delete c.object;
        c.object = nullptr;
    }
    if (c.body) {
        c.body->dirty = true;
        c.body = nullptr;
    }
    c.childIndex = -1;
}

// Takes the collider out of Bullet before its shape is freed. The order matters: leave the body's
// list, rebuild the compound without the shape, drop the own object, then delete the shape.
// Removing the last component also takes the world down.
void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.record_) return;
    PhysicsColliderRecord* rec = c.record_;
    c.record_ = nullptr;
    c.transform().unwatch();
    ridingTriggers_.erase(std::remove(ridingTriggers_.begin(), ridingTriggers_.end(), rec),
                          ridingTriggers_.end());
    if (rec->body) {
        auto& list = rec->body->colliders;
        list.erase(std::remove(list.begin(), list.end(), rec), list.end());
        // The compound still holds the shape: rebuild it now, before the shape goes.
        PhysicsBodyRecord* b = rec->body;
        // rebuildBody refills the list from the records that name this body, so the link must be
        // cut first or the shape would go into the new compound.
        rec->body = nullptr;
        rebuildBody(*b);
    }
    detachCollider(*rec);
    delete rec->shape;
    rec->shape = nullptr;
    keepSpare(colliders_, rec, spareColliders_);
    structureDirty_ = true;
    boxesStale_ = true;
    if (colliders_.empty() && bodies_.empty()) destroyWorld();
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.record_) return;
    c.record_->key = ~c.record_->key; // forces a rebuild at the next step
    // Without this, resolveStructure could find nothing changed and skip the pass that compares
    // keys. syncForQuery does not look at this flag, so queries keep the old shape until the next
    // step unless something was added or removed too.
    shapesToCompare_ = true;
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    createWorld();
    auto rec = reuse(spareBodies_);
    rec->id = nextId_++;
    rec->isBody = true;
    rec->rigidbody = &rb;
    rec->ref.reset(&rb);
    rb.record_ = rec.get();
    bodies_.push_back(std::move(rec));
    structureDirty_ = true;
    boxesStale_ = true;
    // Wheels enabled before their body existed join it now.
    std::vector<Wheel*>& wheels = wheelScratch_;
    wheels.clear();
    rb.gameObject().getComponentsInChildren(wheels);
    for (Wheel* w : wheels)
        if (w->registered_ && w->isActiveAndEnabled()) {
            // Taking the wheel off first clears it from whatever body's list it was on; addWheel
            // then searches upwards again and finds the nearest body, which may now be this one.
            removeWheel(*w);
            addWheel(*w);
        }
}

void PhysicsWorld::removeFromWorld(PhysicsBodyRecord& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.body);
        b.inWorld = false;
    }
}

// Undoes addBody but keeps what a later re-enable needs: the velocities go to the component, and
// wheels lose their body yet stay registered, so addBody can collect them again.
void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (!rb.record_) return;
    PhysicsBodyRecord* rec = rb.record_;
    // Keep the motion for a later re-enable.
    if (rec->body && !rec->appliedKinematic) {
        rb.pendingVelocity_ = fromBt(rec->body->getLinearVelocity());
        rb.pendingAngularVelocity_ = fromBt(rec->body->getAngularVelocity());
    }
    rb.record_ = nullptr;
    rb.body_ = nullptr;
    for (Wheel* w : rec->wheels) {
        w->body_.reset();
        w->grounded_ = false;
    }
    for (auto& c : colliders_)
        if (c->body == rec) {
            c->body = nullptr;
            c->childIndex = -1;
            // Sends the collider through the body search at the next resolve. It then joins a body
            // further up the hierarchy or becomes a static collider with an object of its own.
            c->resolved = false;
        }
    removeFromWorld(*rec);
    delete rec->body;
    delete rec->compound;
    keepSpare(bodies_, rec, spareBodies_);
    structureDirty_ = true;
    boxesStale_ = true;
    if (colliders_.empty() && bodies_.empty()) destroyWorld();
}

void PhysicsWorld::addWheel(Wheel& w) {
    // Set even when no body is found, so that addBody can pick the wheel up when one appears above
    // it.
    w.registered_ = true;
    Rigidbody* rb = w.gameObject().getComponentInParent<Rigidbody>();
    if (!rb || !rb->record_) {
        w.body_.reset();
        return;
    }
    w.body_.reset(rb);
    auto& list = rb->record_->wheels;
    // A wheel listed twice would be simulated twice in a step.
    if (std::find(list.begin(), list.end(), &w) == list.end()) list.push_back(&w);
}

void PhysicsWorld::removeWheel(Wheel& w) {
    w.registered_ = false;
    // Looks through all bodies instead of trusting w.body_, which may already be empty or name a
    // different one.
    for (auto& b : bodies_) {
        auto& list = b->wheels;
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    }
    w.body_.reset();
    w.grounded_ = false;
}

// ------------------------------------------------------------------ structure

PhysicsBodyRecord* PhysicsWorld::findBodyFor(Collider& c) const {
    // Starts at the collider's own object and goes up, so the nearest body wins where bodies are
    // nested. Bodies without a record or about to be destroyed are skipped in favour of one higher
    // up.
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->record_ && !rb->destroyPending()) return rb->record_;
        }
    }
    return nullptr;
}

// Makes the Bullet shape anew and returns false if the collider yields none. The old shape is
// deleted at once, so the caller must point the object or compound that used it elsewhere before
// Bullet touches it again.
bool PhysicsWorld::buildShape(PhysicsColliderRecord& c) {
    delete c.shape;
    c.shape = nullptr;
    c.scale = c.collider->transform().lossyScale();
    // Shapes are built from sizes without sign: a mirrored scale of -2 builds like 2. c.scale
    // keeps the sign, for comparison with later scales.
    Vec3 absScale{std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)};
    c.shapeOffset = Vec3{};
    c.shape = c.collider->createShape(absScale, c.shapeOffset);
    c.key = c.collider->shapeKey();
    return c.shape != nullptr;
}

void PhysicsWorld::placeOwnObject(PhysicsColliderRecord& c) {
    if (!c.object || !c.shape) return;
    // Only colliders without a body count as a change of the static world. Riding triggers pass
    // here every step, and counting them would spoil every kept neighbourhood each time.
    if (!c.body) ++staticGeneration_;
    const Transform& t = c.collider->transform();
    Quat r = c.collider->axisAligned() ? Quat::identity() : t.rotation();
    Vec3 p = t.position() + r * c.shapeOffset;
    btTransform tr(toBt(r), toBt(p));
    c.object->setWorldTransform(tr);
    c.object->setInterpolationWorldTransform(tr);
    // Before its first insertion the object has no broadphase handle, and adding it to the world
    // measures its box. Afterwards it must be done here, because the world's own pass leaves
    // sleeping statics out.
    if (c.object->getBroadphaseHandle()) world_->updateSingleAabb(c.object);
}

// Builds the body's compound and mass anew from its current colliders and puts it back in the
// world. The btRigidBody itself is reused after the first time, so pointers to it stay valid.
void PhysicsWorld::rebuildBody(PhysicsBodyRecord& b) {
    boxesStale_ = true;
    b.dirty = false;
    Rigidbody& rb = *b.rigidbody;
    // A body not yet made, or kinematic until now, starts from the pending velocities; a live
    // dynamic one carries its present motion over the rebuild.
    Vec3 keepV = rb.pendingVelocity_, keepW = rb.pendingAngularVelocity_;
    if (b.body && !b.appliedKinematic) {
        keepV = fromBt(b.body->getLinearVelocity());
        keepW = fromBt(b.body->getAngularVelocity());
    }
    removeFromWorld(b);

    const Transform& bt = rb.transform();
    const Vec3 bodyPos = bt.position();
    const Quat bodyRot = bt.rotation();
    const Quat invRot = bodyRot.inverse();
    const Vec3 com = rb.centerOfMass;

    b.colliders.clear();
    for (auto& c : colliders_)
        if (c->body == &b && !c->collider->isTrigger && c->shape) b.colliders.push_back(c.get());

    auto* compound = new btCompoundShape(true, static_cast<int>(b.colliders.size()));
    float friction = 0, restitution = 0;
    for (size_t i = 0; i < b.colliders.size(); ++i) {
        PhysicsColliderRecord& c = *b.colliders[i];
        const Transform& ct = c.collider->transform();
        c.localPosition = invRot * (ct.position() - bodyPos);
        c.localRotation = (invRot * ct.rotation()).normalized();
        // Bullet puts a body's origin at its centre of mass, so children are shifted by -com. With
        // com (0, -0.5, 0), a collider at (0, 0.2, 0) without offset becomes a child at (0, 0.7,
        // 0).
        btTransform child(toBt(c.localRotation),
                          toBt(c.localPosition + c.localRotation * c.shapeOffset - com));
        compound->addChildShape(child, c.shape);
        // Child number and position in b.colliders are the same by construction; colliderOf relies
        // on this to name the collider that was hit.
        c.childIndex = static_cast<int>(i);
        // The body has one friction and one bounciness in Bullet, so the highest among its
        // colliders stands for all.
        friction = std::max(friction, c.collider->friction);
        restitution = std::max(restitution, c.collider->bounciness);
    }
    if (b.colliders.empty()) friction = 0.6f;

    const bool kinematic = rb.isKinematic;
    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one gets at least 0.1 g.
    const float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // A body without shapes has nothing to compute inertia from, and zero inertia would stop
        // it from turning. A 1000 kg body gets 100 kg·m² about each axis.
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    btTransform world(toBt(bodyRot), toBt(bodyPos + bodyRot * com));
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, compound, inertia);
        b.body = new btRigidBody(info);
        b.body->setUserPointer(static_cast<PhysicsEntity*>(&b));
        b.body->setUserIndex(kUserBody);
    } else {
        b.body->setCollisionShape(compound);
        b.body->setMassProps(kinematic ? 0.0f : mass, inertia);
    }
    // Freed only now, when the body already points at the new compound.
    delete b.compound;
    b.compound = compound;
    rb.body_ = b.body;

    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    // Keeps Bullet from giving the body the world's gravity when it is added; applyForces sets it
    // per body each step.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet's own sleeping is turned off for bodies. Cars at rest are handled by WheelRest in
    // physicsStep.
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setWorldTransform(world);
    b.body->setInterpolationWorldTransform(world);
    b.body->setFriction(friction);
    b.body->setRestitution(restitution);
    // Bullet multiplies velocity by (1 - damping)^dt, which with this value becomes exp(-drag *
    // dt). A drag of 0.5 gives a damping of 0.393, and a 0.02 s step keeps 99% of the speed.
    // Negative drag counts as none.
    b.body->setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)),
                       1.0f - std::exp(-std::max(rb.angularDrag, 0.0f)));
    if (!kinematic) {
        b.body->setLinearVelocity(toBt(keepV));
        b.body->setAngularVelocity(toBt(keepW));
        b.body->updateInertiaTensor();
    } else {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    world_->addRigidBody(b.body, kBodyGroup, kBodyMask);
    b.inWorld = true;
    // The values as they were at this build, mass before its lower limit; resolveStructure
    // compares them with the component to notice later edits.
    b.appliedMass = rb.mass;
    b.appliedCenterOfMass = com;
    b.appliedKinematic = kinematic;
    b.appliedDrag = rb.drag;
    b.appliedAngularDrag = rb.angularDrag;
}

void PhysicsWorld::resolveStructure() {
    if (!world_) return;
    const bool quiet = !structureDirty_ && !shapesToCompare_ &&
                       structureSeenMoves_ == Transform::watchedChanges() &&
                       structureSeenWrites_ == reflectedWrites();
    // The pass over all colliders is skipped when no flag is set and both counters stand where the
    // last pass left them. The bodies' fields are compared regardless, because a plain write to
    // mass or isKinematic signals nothing.
    if (!quiet) resolveColliders();
    for (auto& b : bodies_) {
        Rigidbody& rb = *b->rigidbody;
        if (!b->dirty && (b->appliedKinematic != rb.isKinematic || b->appliedMass != rb.mass ||
                          !(b->appliedCenterOfMass == rb.centerOfMass)))
            b->dirty = true;
        if (b->dirty) rebuildBody(*b);
    }
}

void PhysicsWorld::resolveColliders() {
    ridingTriggers_.clear();
    for (auto& cp : colliders_) {
        PhysicsColliderRecord& c = *cp;
        Collider& col = *c.collider;
        bool changedPlace = col.transform().hasChanged;
        // The body search climbs the hierarchy, so it is done just for new colliders, after an
        // addition or removal, or when the transform moved and may have a new parent.
        if (!c.resolved || structureDirty_ || changedPlace) {
            PhysicsBodyRecord* nb = findBodyFor(col);
            if (nb && col.staticOnly() && !col.isTrigger) {
                Log::warnOnce("static-mesh-on-body:" + col.gameObject().name(),
                              "A triangle mesh or terrain cannot move with a body; it stays static: " +
                                  col.gameObject().name());
                nb = nullptr;
            }
            if (nb != c.body || !c.resolved) {
                if (c.body) c.body->dirty = true;
                if (c.object) {
                    world_->removeCollisionObject(c.object);
                    ++staticGeneration_;
                    delete c.object;
                    c.object = nullptr;
                }
                c.body = nb;
                // A trigger is not part of the compound, so gaining one does not call for a
                // rebuild.
                if (nb && !col.isTrigger) nb->dirty = true;
            }
            c.resolved = true;
        }
        // Shape fields and scale.
        bool rebuild = !c.shape || c.key != col.shapeKey();
        if (!rebuild && changedPlace) {
            Vec3 s = col.transform().lossyScale();
            // A move alone leaves the shape as it is; a change of scale beyond rounding needs a
            // new one.
            rebuild = (s - c.scale).sqrLength() > 1e-10f;
        }
        // A collider that had no shape is tried again in each pass, so data that arrives later is
        // picked up.
        if (rebuild) {
            buildShape(c);
            if (c.body && !col.isTrigger) c.body->dirty = true;
            if (c.object) {
                if (c.shape) {
                    c.object->setCollisionShape(c.shape);
                    ++staticGeneration_;
                    // The object may be asleep and so be missed by the world's pass; its box has
                    // to be measured here to fit the new shape.
                    world_->updateSingleAabb(c.object);
                } else {
                    world_->removeCollisionObject(c.object);
                    ++staticGeneration_;
                    delete c.object;
                    c.object = nullptr;
                }
            }
        }
        // Colliders of their own: static ones and every trigger.
        bool ownObject = c.shape && (!c.body || col.isTrigger);
        // Static colliders and triggers get a Bullet object of their own, while solid colliders on
        // a body live in its compound. The object is given its flags, activation state and place
        // before it enters the world, so its first box is already right.
        if (ownObject && !c.object) {
            c.object = new btCollisionObject();
            c.object->setCollisionShape(c.shape);
            c.object->setUserPointer(static_cast<PhysicsEntity*>(&c));
            c.object->setUserIndex(kUserCollider);
            c.object->setFriction(col.friction);
            c.object->setRestitution(col.bounciness);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (col.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (col.isTrigger && c.body)
                flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            c.object->setCollisionFlags(flags);
            // A trigger riding on a body moves with it every step; the rest stay put until code moves them.
            c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            placeOwnObject(c);
            int group = col.isTrigger ? kTriggerGroup : kStaticGroup;
            int mask = col.isTrigger ? (c.body ? (kBodyGroup | kStaticGroup) : kBodyGroup) : kStaticMask;
            world_->addCollisionObject(c.object, group, mask);
            ++staticGeneration_;
            // The object was just placed; a flag left standing would have placeMovedStatics place
            // it again and raise the generation for nothing.
            if (!c.body) col.transform().hasChanged = false;
        } else if (!ownObject && c.object) {
            world_->removeCollisionObject(c.object);
            ++staticGeneration_;
            delete c.object;
            c.object = nullptr;
        }
        if (c.object && c.body) ridingTriggers_.push_back(&c);
    }
    structureDirty_ = false;
    shapesToCompare_ = false;
    structureSeenMoves_ = Transform::watchedChanges();
    structureSeenWrites_ = reflectedWrites();
}

// Has its own counter beside structureSeenMoves_, because queries place moved statics without
// running the structure pass, which must still see those moves.
bool PhysicsWorld::staticsMayHaveMoved() const {
    return placementSeenMoves_ != Transform::watchedChanges();
}

// Static colliders placed by code since the last time.
void PhysicsWorld::placeMovedStatics() {
    if (!staticsMayHaveMoved()) return;
    for (auto& c : colliders_)
        if (c->object && !c->body && c->collider->transform().hasChanged) {
            placeOwnObject(*c);
            c->collider->transform().hasChanged = false;
        }
    placementSeenMoves_ = Transform::watchedChanges();
}

// Makes the world ready for a query at little cost: after the first call, further queries in the
// same frame find the flags and counters settled and return. Order matters, since resolving or
// placing can change the boxes measured last. Bodies moved through their transforms wait for the
// next step.
void PhysicsWorld::syncForQuery() {
    if (!world_) return;
    if (structureDirty_) resolveStructure();
    placeMovedStatics();
    if (!boxesStale_) return;
    world_->updateAabbs();
    boxesStale_ = false;
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::syncPlacements() {
    // resolveStructure must have run before, as each body is taken to have its Bullet body by now.
    for (auto& bp : bodies_) {
        PhysicsBodyRecord& b = *bp;
        Rigidbody& rb = *b.rigidbody;
        Transform& t = rb.transform();
        const Vec3 com = rb.centerOfMass;
        if (rb.hasMoveTarget_ || rb.moveRotationPending_) {
            // A target may set the position, the rotation or both; the part not given comes from
            // the transform as it stands.
            Vec3 p = rb.hasMoveTarget_ ? rb.movePositionTarget_ : t.position();
            Quat q = rb.moveRotationPending_ ? rb.moveRotationTarget_ : t.rotation();
            rb.hasMoveTarget_ = rb.moveRotationPending_ = false;
            btTransform tr(toBt(q), toBt(p + q * com));
            b.body->setWorldTransform(tr);
            // A kinematic body keeps its old interpolation placement, so the solver sees it moving.
            if (!b.appliedKinematic) b.body->setInterpolationWorldTransform(tr);
            t.setPositionAndRotation(p, q);
        } else if (t.hasChanged) {
            Quat q = t.rotation();
            btTransform tr(toBt(q), toBt(t.position() + q * com));
            // A transform written by code is a jump: both placements are set, so even a kinematic
            // body shows no velocity from it.
            b.body->setWorldTransform(tr);
            b.body->setInterpolationWorldTransform(tr);
        }
        t.hasChanged = false;
        // Colliders that moved inside their body rebuild its compound.
        for (PhysicsColliderRecord* c : b.colliders) {
            Transform& ct = c->collider->transform();
            if (!ct.hasChanged) continue;
            ct.hasChanged = false;
            if (&ct == &t) continue;
            Quat invRot = t.rotation().inverse();
            Vec3 lp = invRot * (ct.position() - t.position());
            Quat lr = (invRot * ct.rotation()).normalized();
            // A collider's transform can be marked as changed just because its body moved.
            // Comparing its pose relative to the body with the one stored at the last rebuild
            // keeps plain driving from rebuilding the compound.
            if (!samePose(lp, c->localPosition, lr, c->localRotation)) b.dirty = true;
        }
        if (b.dirty) rebuildBody(b);
    }
    // Comes after the loop over the bodies, since move targets applied there shift the transforms
    // these triggers are placed from.
    for (PhysicsColliderRecord* c : ridingTriggers_)
        placeOwnObject(*c);
    placeMovedStatics();
}

void PhysicsWorld::applyForces(float dt) {
    for (auto& bp : bodies_) {
        PhysicsBodyRecord& b = *bp;
        Rigidbody& rb = *b.rigidbody;
        btRigidBody* body = b.body;
        if (rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag) {
            body->setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)),
                             1.0f - std::exp(-std::max(rb.angularDrag, 0.0f)));
            b.appliedDrag = rb.drag;
            b.appliedAngularDrag = rb.angularDrag;
        }
        // Wheeled bodies take their gravity inside the wheel updates.
        bool bulletGravity = rb.useGravity && !b.appliedKinematic && b.wheels.empty();
        body->setGravity(bulletGravity ? toBt(gravity) : btVector3(0, 0, 0));
        // Taken before the impulses below and before the solver, so that an enter callback can
        // report the speed of the impact. startPair reads it.
        b.preStepVelocity = fromBt(body->getLinearVelocity());
        b.preStepAngularVelocity = fromBt(body->getAngularVelocity());
        if (!b.appliedKinematic) {
            // A force acts over the whole step: 1000 N for 0.02 s is 20 N·s, which changes a 10 kg
            // body by 2 m/s. Impulses are added as they are.
            Vec3 j = rb.force_ * dt + rb.impulse_;
            Vec3 aj = rb.torque_ * dt + rb.angularImpulse_;
            if (j.sqrLength() > 0) body->applyCentralImpulse(toBt(j));
            if (aj.sqrLength() > 0) body->applyTorqueImpulse(toBt(aj));
        }
        // Cleared for kinematic bodies too, so what was added to one is dropped and does not burst
        // out when it turns dynamic.
        rb.force_ = rb.impulse_ = rb.torque_ = rb.angularImpulse_ = Vec3{};
    }
}

void PhysicsWorld::writeBack() {
    for (auto& bp : bodies_) {
        PhysicsBodyRecord& b = *bp;
        // A sleeping car is where it was written last time.
        if (b.appliedKinematic || (!b.wheels.empty() && WheelRest::asleep(b))) continue;
        Rigidbody& rb = *b.rigidbody;
        const btTransform& tr = b.body->getWorldTransform();
        Quat q = fromBt(tr.getRotation()).normalized();
        // Goes back from the centre of mass to the object's origin. With no rotation, com (0,
        // -0.5, 0) and Bullet's origin at (0, 1, 0) give (0, 1.5, 0).
        Vec3 p = fromBt(tr.getOrigin()) - q * rb.centerOfMass;
        Transform& t = rb.transform();
        t.setPositionAndRotation(p, q);
        // These are the step's own writes. Left marked, they would look like jumps made by code to
        // the next syncPlacements.
        t.hasChanged = false;
        for (PhysicsColliderRecord* c : b.colliders)
            c->collider->transform().hasChanged = false;
    }
}

void PhysicsWorld::physicsStep(float dt) {
    if (!world_) return;
    // Structure comes first so that bodies exist to be placed, and placement before forces because
    // it may rebuild a body.
    resolveStructure();
    syncPlacements();
    applyForces(dt);
    const uint64_t movesBeforeStep = Transform::watchedChanges();
    const Vec3 g = gravity;
    const int n = std::clamp(wheelSubsteps, 1, 16);
    // Cars (bodies on wheels) are swept against the static world after their wheels have pushed them. A
    // car at rest sleeps (WheelRest.h): it skips its step and Bullet's step leaves it where it stood.
    bool anyAsleep = false, anyAwake = false;
    for (auto& bp : bodies_) {
        // Bodies without wheels, and kinematic ones, need no wheel updates; they just decide
        // whether Bullet has something to step.
        if (bp->wheels.empty() || bp->appliedKinematic) {
            anyAwake = anyAwake || bp->inWorld;
            continue;
        }
        if (WheelRest::staysAsleep(*bp, bodies_, staticGeneration_, dt, g, n)) {
            anyAsleep = true;
            continue;
        }
        anyAwake = anyAwake || bp->inWorld;
        WheelSimulation::simulate(*bp, *world_, dt, g, n);
        ContinuousCollision::limitMotion(*bp, *world_, dt, kBodyGroup, kStaticGroup);
    }
    // With every body a sleeping car, Bullet's step would find every contact as it was and move nothing
    // (the static world is as it was when the last of them fell asleep, or one would have woken).
    if (anyAwake || !anyAsleep) {
        // One internal step of exactly dt: the accumulator never holds back time.
        world_->stepSimulation(dt, 1, dt);
        if (anyAsleep)
            for (auto& bp : bodies_)
                if (!bp->wheels.empty() && !bp->appliedKinematic && WheelRest::asleep(*bp))
                    WheelRest::hold(*bp);
        // The step moved the bodies after it last measured their boxes.
        boxesStale_ = true;
    }
    ++steps;
    writeBack();
    // The step's own moves of the bodies need no pass over the colliders.
    if (structureSeenMoves_ == movesBeforeStep) structureSeenMoves_ = Transform::watchedChanges();
    // The counter moves on only if it was up to date before the step. Seen at 40 with 40 before
    // the step and 52 after, it becomes 52; if syncPlacements had raised it to 41, it stays at 40
    // and the change is still found next time.
    if (placementSeenMoves_ == movesBeforeStep) placementSeenMoves_ = Transform::watchedChanges();
    for (auto& bp : bodies_) {
        const bool car = !bp->wheels.empty() && !bp->appliedKinematic;
        if (car && WheelRest::asleep(*bp)) continue;
        for (Wheel* w : bp->wheels)
            WheelSimulation::finish(*w, dt);
        if (car) WheelRest::settle(*bp, bodies_, *dispatcher_);
    }
    // Runs even if Bullet's step was skipped: the manifolds of the last one are still there, so
    // solid pairs go on as stays and are not ended.
    gatherContacts();
    // Comes last, so callbacks see transforms and wheels as the step left them.
    deliver();
}

// ------------------------------------------------------------------ contacts

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    // The pointer was stored as a PhysicsEntity*, so it has to be read back as that type before
    // the cast down to a record.
    auto* e = static_cast<PhysicsEntity*>(o->getUserPointer());
    if (!e) return nullptr;
    if (o->getUserIndex() == kUserCollider) return static_cast<PhysicsColliderRecord*>(e)->collider;
    auto* b = static_cast<PhysicsBodyRecord*>(e);
    if (childIndex >= 0 && childIndex < static_cast<int>(b->colliders.size()))
        return b->colliders[size_t(childIndex)]->collider;
    // With no usable child index, the body's first collider stands in for it.
    return b->colliders.empty() ? nullptr : b->colliders.front()->collider;
}

const PhysicsBodyRecord* PhysicsWorld::recordOf(const Rigidbody* body) {
    return body ? body->record_ : nullptr;
}

PhysicsBodyRecord* PhysicsWorld::bodyOfObject(const btCollisionObject* o) const {
    if (!o || !o->getUserPointer()) return nullptr;
    auto* e = static_cast<PhysicsEntity*>(o->getUserPointer());
    if (o->getUserIndex() == kUserBody) return static_cast<PhysicsBodyRecord*>(e);
    // For a riding trigger this is the body that carries it, for a static collider null.
    return static_cast<PhysicsColliderRecord*>(e)->body;
}

namespace {
struct Side {
    PhysicsEntity* entity = nullptr;
    PhysicsBodyRecord* body = nullptr;         // the body of this side, if any
    PhysicsColliderRecord* collider = nullptr; // own-object collider, if this side is one
    bool trigger = false;
    bool dynamic = false;
};

// Reads one side of a manifold. `dynamic` stays false for static colliders, triggers and kinematic
// bodies, and gatherContacts wants at least one dynamic side for a solid pair.
Side sideOf(const btCollisionObject* o) {
    Side s;
    s.entity = static_cast<PhysicsEntity*>(o->getUserPointer());
    if (!s.entity) return s;
    if (o->getUserIndex() == kUserBody) {
        s.body = static_cast<PhysicsBodyRecord*>(s.entity);
        s.dynamic = !s.body->appliedKinematic;
    } else {
        s.collider = static_cast<PhysicsColliderRecord*>(s.entity);
        s.body = s.collider->body;
        s.trigger = s.collider->collider->isTrigger;
    }
    return s;
}

GameObject* receiverOf(PhysicsEntity* e) {
    if (e->isBody) return &static_cast<PhysicsBodyRecord*>(e)->rigidbody->gameObject();
    return &static_cast<PhysicsColliderRecord*>(e)->collider->gameObject();
}
} // namespace

void PhysicsWorld::gatherContacts() {
    // Works in three stages: list the touching manifolds with their two sides, sort and merge them
    // into one Pair per two entities, then compare with the last step's pairs to make events.
    entries_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int pts = m->getNumContacts();
        // Bullet keeps a manifold while two boxes overlap, even when the shapes inside do not
        // touch.
        if (pts == 0) continue;
        Side s0 = sideOf(m->getBody0()), s1 = sideOf(m->getBody1());
        if (!s0.entity || !s1.entity || s0.entity == s1.entity) continue;
        if (s0.trigger && s1.trigger) continue;
        bool trigger = s0.trigger || s1.trigger;
        float limit = trigger ? 0.0f : kTouchDistance;
        bool touching = false;
        for (int k = 0; k < pts && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= limit;
        if (!touching) continue;
        if (trigger) {
            // The volume is side b; side a is the body (or bodiless collider) that entered it.
            const Side& vol = s0.trigger ? s0 : s1;
            const Side& other = s0.trigger ? s1 : s0;
            // A volume does not report the body it rides on, and two sides without any body are
            // fixed scenery.
            if (vol.body && vol.body == other.body) continue;
            if (!vol.body && !other.body) continue;
            ManifoldEntry e{other.entity->id, vol.entity->id, i, true, !s0.trigger, other.entity, vol.entity};
            entries_.push_back(e);
        } else {
            if (!s0.dynamic && !s1.dynamic) continue;
            // Bullet may store the two objects in either order, so the smaller id becomes side a:
            // ids 7 and 3 give a = 3, b = 7 in every step, and the pair is recognised again.
            bool zeroFirst = s0.entity->id < s1.entity->id;
            ManifoldEntry e{zeroFirst ? s0.entity->id : s1.entity->id,
                            zeroFirst ? s1.entity->id : s0.entity->id,
                            i,
                            false,
                            zeroFirst,
                            zeroFirst ? s0.entity : s1.entity,
                            zeroFirst ? s1.entity : s0.entity};
            entries_.push_back(e);
        }
    }
    std::sort(entries_.begin(), entries_.end(), [](const ManifoldEntry& x, const ManifoldEntry& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.manifold < y.manifold;
    });
    // The previous pairs become the ones to compare with, and their old storage is filled anew.
    std::swap(pairs_, lastPairs_);
    pairs_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const ManifoldEntry& e = entries_[i];
        if (pairs_.empty() || pairs_.back().a != e.a || pairs_.back().b != e.b ||
            pairs_.back().trigger != e.trigger) {
            pairs_.emplace_back();
            startPair(pairs_.back(), e);
        }
        addManifold(pairs_.back(), e);
    }
    // Enter and stay in pair order, then exits of the pairs that ended.
    events_.clear();
    // Both lists are sorted by (a, b), so one walk through them finds the differences. With (1,4),
    // (2,5) before and (2,5), (3,6) now, it gives an exit for (1,4), a stay for (2,5) and an enter
    // for (3,6). An exit's index points into lastPairs_, the others into pairs_.
    size_t j = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        while (j < lastPairs_.size() &&
               (lastPairs_[j].a < p.a || (lastPairs_[j].a == p.a && lastPairs_[j].b < p.b))) {
            events_.push_back({EventKind::Exit, static_cast<int>(j)});
            ++j;
        }
        bool existed = j < lastPairs_.size() && lastPairs_[j].a == p.a && lastPairs_[j].b == p.b;
        if (existed) ++j;
        // A trigger pair that goes on makes no event, as volumes report just entering and leaving.
        if (!existed || !p.trigger)
            events_.push_back({existed ? EventKind::Stay : EventKind::Enter, static_cast<int>(i)});
    }
    for (; j < lastPairs_.size(); ++j)
        events_.push_back({EventKind::Exit, static_cast<int>(j)});
}

// Drops the body's trigger pairs from what the next step compares with. A volume it is still
// inside then reports an enter again, and one it has left reports no exit. Bodies and colliders
// draw ids from the same counter, so an id cannot match the wrong kind.
void PhysicsWorld::forgetTriggerPairs(const PhysicsBodyRecord& b) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.trigger && (p.a == b.id || p.b == b.id); });
}

void PhysicsWorld::startPair(Pair& p, const ManifoldEntry& e) {
    p.a = e.a;
    p.b = e.b;
    p.trigger = e.trigger;
    p.contactCount = 0;
    p.impulseOnA = Vec3{};
    p.colliderA.reset();
    p.colliderB.reset();
    p.extraB.reset();
    auto bodyOf = [](PhysicsEntity* x) -> PhysicsBodyRecord* {
        return x->isBody ? static_cast<PhysicsBodyRecord*>(x) : static_cast<PhysicsColliderRecord*>(x)->body;
    };
    PhysicsBodyRecord* ba = bodyOf(e.entityA);
    PhysicsBodyRecord* bb = bodyOf(e.entityB);
    p.bodyA.reset(ba ? ba->rigidbody : nullptr);
    p.bodyB.reset(bb ? bb->rigidbody : nullptr);
    // Static and kinematic sides count as standing still, whatever motion their transforms make.
    p.velocityA = ba && !ba->appliedKinematic ? ba->preStepVelocity : Vec3{};
    p.velocityB = bb && !bb->appliedKinematic ? bb->preStepVelocity : Vec3{};
    p.objectA.reset(receiverOf(e.entityA));
    p.objectB.reset(receiverOf(e.entityB));
    // A volume on a child object also reports to the object of the body that carries it. If both
    // are the same object this stays empty, so it is not told twice.
    if (e.trigger && bb && &bb->rigidbody->gameObject() != p.objectB.get())
        p.extraB.reset(&bb->rigidbody->gameObject());
}

// Adds one manifold's touching points to the pair. It may run several times for a pair, so the
// impulse adds up and the contacts fill on from where the last call stopped.
void PhysicsWorld::addManifold(Pair& p, const ManifoldEntry& e) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(e.manifold);
    const btCollisionObject* oa = e.aIsObject0 ? m->getBody0() : m->getBody1();
    const btCollisionObject* ob = e.aIsObject0 ? m->getBody1() : m->getBody0();
    const float limit = p.trigger ? 0.0f : kTouchDistance;
    for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        if (cp.getDistance() > limit) continue;
        int ia = e.aIsObject0 ? cp.m_index0 : cp.m_index1;
        int ib = e.aIsObject0 ? cp.m_index1 : cp.m_index0;
        // The index is a child number only for a body's compound; for an object of its own it may
        // be a triangle, so -1 is passed.
        Collider* ca = colliderOf(oa, oa->getUserIndex() == kUserBody ? ia : -1);
        Collider* cb = colliderOf(ob, ob->getUserIndex() == kUserBody ? ib : -1);
        if (!p.colliderA) p.colliderA.reset(ca);
        if (!p.colliderB) p.colliderB.reset(cb);
        // Bullet's normal points from body 1 towards body 0.
        Vec3 normal = fromBt(cp.m_normalWorldOnB);
        // Turned so that it points from side b into side a however Bullet ordered the two;
        // fillCollision flips it once more for b.
        if (!e.aIsObject0) normal = -normal;
        // Summed before the limit on stored contacts: of 10 touching points 8 are kept, but the
        // impulse covers all 10. It holds the push along the normals, without friction.
        p.impulseOnA += normal * cp.getAppliedImpulse();
        if (p.contactCount < Collision::kMaxContacts) {
            PairContact& c = p.contacts[size_t(p.contactCount++)];
            c.point = (fromBt(cp.getPositionWorldOnA()) + fromBt(cp.getPositionWorldOnB())) * 0.5f;
            c.normal = normal;
            c.separation = cp.getDistance();
            c.colliderA.reset(ca);
            c.colliderB.reset(cb);
        }
    }
}

void PhysicsWorld::fillCollision(Collision& out, const Pair& p, bool forA, bool exiting) const {
    out.collider = forA ? p.colliderB.get() : p.colliderA.get();
    out.rigidbody = forA ? p.bodyB.get() : p.bodyA.get();
    out.gameObject = forA ? p.objectB.get() : p.objectA.get();
    const Vec3 va = p.velocityA, vb = p.velocityB;
    // The other side minus this one: a car moving at +20 m/s along x into a wall gets -20, and the
    // wall gets +20.
    out.relativeVelocity = forA ? vb - va : va - vb;
    out.impulse = forA ? p.impulseOnA : -p.impulseOnA;
    out.contactCount = 0;
    // An exit carries no contacts. Its velocities and impulse are those of the last step in which
    // the two touched.
    if (exiting) return;
    for (int i = 0; i < p.contactCount; ++i) {
        const PairContact& c = p.contacts[size_t(i)];
        ContactPoint& o = out.contactBuffer[size_t(out.contactCount++)];
        o.point = c.point;
        o.normal = forA ? c.normal : -c.normal;
        o.separation = c.separation;
        o.thisCollider = forA ? c.colliderA.get() : c.colliderB.get();
        o.otherCollider = forA ? c.colliderB.get() : c.colliderA.get();
    }
}

namespace {
// Calls each active component of an object. A callback can destroy or switch off the object, so
// the Ref and the active state are checked after each call, before the component list is touched
// again.
template <class F> void forEachReceiver(GameObject* o, F&& call) {
    if (!o || !o->activeInHierarchy()) return;
    Ref<GameObject> alive(o);
    // Index loop: a callback may add components to the object.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
        call(*c);
        if (!alive || !o->activeInHierarchy()) return;
    }
}
} // namespace

void PhysicsWorld::deliver() {
    Collision col;
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event ev = events_[i];
        const Pair& p = ev.kind == EventKind::Exit ? lastPairs_[size_t(ev.pair)] : pairs_[size_t(ev.pair)];
        if (p.trigger) {
            Collider* volume = p.colliderB.get();
            Collider* visitor = p.colliderA.get();
            // An exit caused by a collider's destruction is not delivered, as there would be no
            // collider to hand over.
            if (!volume || !visitor) continue;
            bool enter = ev.kind == EventKind::Enter;
            // An earlier receiver may destroy either collider, so each call checks its Ref before
            // passing the reference on.
            Ref<Collider> rv(volume), ro(visitor);
            forEachReceiver(p.objectA.get(), [&](Component& c) {
                if (!rv) return;
                if (enter)
                    c.onTriggerEnter(*rv.get());
                else
                    c.onTriggerExit(*rv.get());
            });
            auto toVolume = [&](Component& c) {
                if (!ro) return;
                if (enter)
                    c.onTriggerEnter(*ro.get());
                else
                    c.onTriggerExit(*ro.get());
            };
            forEachReceiver(p.objectB.get(), toVolume);
            forEachReceiver(p.extraB.get(), toVolume);
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            bool forA = side == 0;
            // Copy what the callbacks see before each side: an earlier callback may have changed things.
            fillCollision(col, p, forA, ev.kind == EventKind::Exit);
            // If this side's object is gone, forEachReceiver does nothing, while the other side is
            // still told, with null pointers for what no longer exists.
            GameObject* receiver = forA ? p.objectA.get() : p.objectB.get();
            forEachReceiver(receiver, [&](Component& c) {
                switch (ev.kind) {
                case EventKind::Enter:
                    c.onCollisionEnter(col);
                    break;
                case EventKind::Stay:
                    c.onCollisionStay(col);
                    break;
                case EventKind::Exit:
                    c.onCollisionExit(col);
                    break;
                }
            });
        }
    }
}

} // namespace engine
