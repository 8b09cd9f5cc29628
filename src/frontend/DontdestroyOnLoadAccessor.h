#pragma once
// The one registered accessor of the objects kept across scene loads: it keeps itself, and lists the
// top-level kept objects for the scenes that need to find the garage's objects again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class DontdestroyOnLoadAccessor : public engine::Component {
  public:
    static DontdestroyOnLoadAccessor* Instance() { return _instance.get(); }
    // A snapshot of the top-level objects of the set holding the accessor's own object (the kept set).
    std::vector<engine::Ref<engine::GameObject>> GetAllRootsOfDontDestroyOnLoad() const;

    void awake() override;
    void onDestroy() override;

    static inline engine::Ref<DontdestroyOnLoadAccessor> _instance;
};
