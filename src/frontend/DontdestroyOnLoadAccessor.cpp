/*
 * Keeps one accessor alive across scene loads and lists the root objects of the scene its own
 * object is in. The first awake claims the shared instance and marks the object persistent; a
 * later one finds the slot taken and is destroyed.
 */
#include "frontend/DontdestroyOnLoadAccessor.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"

using namespace engine;

void DontdestroyOnLoadAccessor::awake() {
    if (_instance) {
        World::instance().destroy(this);
        return;
    }
    gameObject().setName("DontdestroyOnLoadAccessor");
    _instance.reset(this);
    World::instance().markPersistent(gameObject());
}

void DontdestroyOnLoadAccessor::onDestroy() {
    // A duplicate's destruction must not empty the slot, which still belongs to the first
    // accessor.
    if (_instance.get() == this) _instance.reset();
}

std::vector<Ref<GameObject>> DontdestroyOnLoadAccessor::GetAllRootsOfDontDestroyOnLoad() const {
    std::vector<Ref<GameObject>> roots;
    if (Scene* s = gameObject().scene())
        for (GameObject* r : s->roots())
            roots.emplace_back(r);
    return roots;
}

namespace {
const ComponentRegistrar<DontdestroyOnLoadAccessor> reg("DontdestroyOnLoadAccessor", [](auto& t) {
    t.property("Instance", [](DontdestroyOnLoadAccessor&) -> Component* {
        return DontdestroyOnLoadAccessor::Instance();
    });
    t.property("RootCount", [](DontdestroyOnLoadAccessor& a) {
        return static_cast<int>(a.GetAllRootsOfDontDestroyOnLoad().size());
    });
});
} // namespace
