/*
 * At start, collects the tagged obstacles and hangs a second, drawable object with the same mesh
 * on each. This happens once, so obstacles that appear later get no copy.
 */
#include "race/ObstaclesMainCs.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

void ObstaclesMainCs::start() {
    World& world = World::instance();
    std::vector<GameObject*> found;
    world.findAllWithTag("Obstacle", found);
    // Obstacles without a mesh are kept in this list too; they are skipped only when copies are
    // made.
    obstacles.assign(found.begin(), found.end());
    eyeCamLayer = Layers::index("EyeCamLayer");
    if (eyeCamLayer < 0) {
        Log::warnOnce("ObstaclesMainCs:layer",
                      "ObstaclesMainCs: no layer named EyeCamLayer; copies stay on layer 0");
        // Replaces the negative index with a valid layer before setLayer uses it below.
        eyeCamLayer = 0;
    }
    for (GameObject* o : found) {
        MeshFilter* holder = o->getComponent<MeshFilter>();
        if (!holder) {
            Log::warnOnce("ObstaclesMainCs:" + o->name(),
                          "ObstaclesMainCs: obstacle " + o->name() + " has no mesh");
            continue;
        }
        GameObject* copy = world.createObject("DuplicatedObstacle");
        Transform& t = copy->transform();
        // Position, rotation and scale are set while the copy still has no parent, and it is
        // attached afterwards.
        t.setPositionAndRotation(o->transform().position(), o->transform().rotation());
        t.setLocalScale(o->transform().localScale());
        t.setParent(&o->transform(), true);
        // The copy refers to the obstacle's own mesh and gets no collider, so it adds nothing to
        // collisions.
        copy->addComponent<MeshFilter>()->setSharedMesh(holder->sharedMesh);
        copy->addComponent<MeshRenderer>();
        copy->setLayer(eyeCamLayer);
        // A tag of its own keeps the copies out of a later search for "Obstacle".
        copy->setTag("DuplicatedObstacle");
    }
}

namespace {
const ComponentRegistrar<ObstaclesMainCs> reg("ObstaclesMainCs", [](auto& t) {
    t.field("obstacles", &ObstaclesMainCs::obstacles);
    t.field("eyeCamLayer", &ObstaclesMainCs::eyeCamLayer);
});
} // namespace
