#pragma once
// Takes the list of kept objects when it starts; nothing reads it beyond holding it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class FindDontDestroyOnLoad : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> rootsFromDontDestroyOnLoad;
    void start() override;
};
