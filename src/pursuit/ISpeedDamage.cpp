// Crash damage of the kit car: dents in its body meshes, the crash sound, and the grip loss of another kit
// car it hits.
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "pursuit/DentRules.h"
#include "pursuit/ISpeed.h"

namespace pursuit {

using engine::Vec3;

namespace {
// The other party's kit car, found on the root object of the collider it hit us with.
ISpeed* otherCar(const engine::Collision& c) {
    // Without a collider the search falls back to the collision's own game object.
    engine::GameObject* root = c.collider ? c.collider->rootObject() : c.gameObject;
    if (!root) return nullptr;
    return root->getComponent<ISpeed>();
}
} // namespace

// Rebuilds the list of meshes that OnMeshForce dents. A hand-picked optionalMeshList replaces the
// search through the children, even if all its entries are null. Run it again after changing
// demolutionRange, because OnMeshForce reads only the squared value stored here.
void ISpeed::collectDamageMeshes() {
    damage.meshfilters.clear();
    if (!damage.optionalMeshList.empty()) {
        for (auto& m : damage.optionalMeshList)
            if (m) damage.meshfilters.push_back(m);
    } else {
        std::vector<engine::MeshFilter*> all;
        gameObject().getComponentsInChildren(all);
        for (auto* m : all)
            damage.meshfilters.emplace_back(m);
    }
    // Each dented mesh is the holder's own copy, made now rather than at the first impact.
    size_t most = 0;
    for (auto& m : damage.meshfilters)
        if (auto mesh = m->mesh()) {
            mesh->markDynamic();
            most = std::max(most, mesh->vertices().size());
        }
    // Room for the largest mesh lets OnMeshForce copy any of these meshes without allocating
    // during a crash.
    dentScratch_.reserve(most);
    damage.sqrDemRange = damage.demolutionRange * damage.demolutionRange;
}

void ISpeed::onCollisionEnter(const engine::Collision& c) {
    if (ISpeed* other = otherCar(c); other && other != this) {
        // An impact at 6 gives the other car slip2 of 6, and one at 25 is capped to 10. Its
        // driveFirstPart then wears that off by 0.1 per physics step, so 10 lasts about 100 steps.
        other->slip2 = std::clamp(c.relativeVelocity.length(), 0.0f, 10.0f);
        if (engine::Rigidbody* body = carBody.get()) {
            Vec3 w = body->angularVelocity();
            // Turning about x and z is reversed and halved, while y keeps its direction: (2, 4, 2)
            // becomes (-1, 2, -1).
            body->setAngularVelocity({-0.5f * w.x, 0.5f * w.y, -0.5f * w.z});
            Vec3 v = body->velocity();
            v.y *= 0.5f;
            body->setVelocity(v);
        }
    }
    const Vec3 impact = dent::impactVelocity(c.relativeVelocity, damage.YforceDamp);
    // The grip loss and the damped motion above apply even without a contact point, but sound and
    // dents need one.
    if (c.contactCount <= 0) return;
    const engine::ContactPoint& contact = c.getContact(0);
    damage.colPointToMe = transform().position() - contact.point;
    damage.colStrength = dent::impactStrength(impact, contact.normal, damage.colPointToMe);
    if (engine::AudioSource* crash = Sounds.crashSound.get();
        crash && damage.colPointToMe.length() > 1 && !crash->isPlaying()) {
        crash->volume = std::clamp(damage.colStrength / 200.0f, 0.0f, 1.0f);
        crash->play();
    }
    const float full = damage.maxCollisionStrength;
    // A maximum of zero or less would spoil the division, so any positive strength then counts as
    // a full dent.
    const float force = full > 0 ? damage.colStrength / full : (damage.colStrength > 0 ? 1.0f : 0.0f);
    OnMeshForce(contact.point, std::clamp(force, 0.0f, 1.0f));
}

void ISpeed::onCollisionStay(const engine::Collision& c) {
    // Rewriting 5 on every contact step holds off the decay in driveFirstPart while the cars
    // touch.
    if (ISpeed* other = otherCar(c); other && other != this) other->slip2 = 5;
}

void ISpeed::OnMeshForce(Vec3 originPos, float force) {
    // The finite test comes first because clamping would let a NaN through into the vertices.
    force = std::isfinite(force) ? std::clamp(force, 0.0f, 1.0f) : 0.0f;
    if (force == 0) return;
    const engine::Transform& car = transform();
    dent::DentFrame f;
    f.carScale = car.localScale();
    f.carPosition = car.position();
    f.carRotationInverse = car.rotation().inverse();
    f.origin = originPos;
    f.force = force;
    f.sqrRange = damage.sqrDemRange;
    f.maxMoveDelta = damage.maxMoveDelta;
    f.impactDirManipulator = damage.impactDirManipulator;
    for (auto& holder : damage.meshfilters) {
        if (!holder) continue;
        auto mesh = holder->mesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        f.holderPosition = holder->transform().position();
        f.holderRotation = holder->transform().rotation();
        // The dents are worked out on a scratch copy, so a mesh with no vertex in reach is never
        // written back.
        dentScratch_.assign(mesh->vertices().begin(), mesh->vertices().end());
        const int moved = dent::dentVertices(dentScratch_, f);
        if (moved == 0) continue;
        dentedVertices_ += moved;
        mesh->setVertices(dentScratch_);
        mesh->recalculateBounds();
    }
}

} // namespace pursuit
