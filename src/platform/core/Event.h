#pragma once
// An event bound in data (a button's click calling `Component.Method(arg)`) plus listeners added in code.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace engine {

class Component;
struct MethodInfo;

struct BoundCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    bool hasArg = false;
    Value arg;
    std::string targetPath; // as written, for copies and messages
    std::string methodName;
};

class Event {
  public:
    std::vector<BoundCall> calls;

    void addListener(std::function<void(const Value&)> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    // Calls each bound operation with its stored argument, or with `dynamicArg` when it has none and the
    // operation takes one (a slider passing its value); then the code listeners.
    void invoke(const Value& dynamicArg = Value()) const;
    // The same with several values (a colour picker passing r, g, b, a): an operation without a stored
    // argument gets all of them when it takes that many, else the first; listeners get the first.
    void invoke(std::span<const Value> dynamicArgs) const;
    size_t listenerCount() const { return listeners_.size(); }

  private:
    std::vector<std::function<void(const Value&)>> listeners_;
};

} // namespace engine
