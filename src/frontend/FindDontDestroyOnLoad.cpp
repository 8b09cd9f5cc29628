/*
 * Copies the accessor's list of kept root objects once, at start, so objects kept later do not
 * appear in it; the accessor must have run its awake before that.
 */
#include "frontend/FindDontDestroyOnLoad.h"

#include "frontend/DontdestroyOnLoadAccessor.h"
#include "platform/core/Register.h"

void FindDontDestroyOnLoad::start() {
    // Without a registered accessor there is no list.
    if (auto* accessor = DontdestroyOnLoadAccessor::Instance())
        rootsFromDontDestroyOnLoad = accessor->GetAllRootsOfDontDestroyOnLoad();
    else
        rootsFromDontDestroyOnLoad.clear();
}

namespace {
const engine::ComponentRegistrar<FindDontDestroyOnLoad> reg("FindDontDestroyOnLoad", [](auto& t) {
    t.field("rootsFromDontDestroyOnLoad", &FindDontDestroyOnLoad::rootsFromDontDestroyOnLoad);
});
} // namespace
