#pragma once
// The enabled components of one type on active objects, in the order their objects were created: kept by the
// components' onEnable and onDisable, so that a per-frame user (the renderer, finding the main camera) walks
// these few entries instead of the scenes.
#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

template <class T> class LiveList {
  public:
    static const std::vector<T*>& items() { return list(); }
    static void add(T* c) {
        auto& v = list();
        const uint64_t order = c->gameObject().creationOrder();
        auto at = std::upper_bound(v.begin(), v.end(), order,
                                   [](uint64_t o, T* e) { return o < e->gameObject().creationOrder(); });
        // Components of the same object share its order: look among those for this one.
        for (auto it = at; it != v.begin() && (*(it - 1))->gameObject().creationOrder() == order; --it)
            if (*(it - 1) == c) return;
        v.insert(at, c);
    }
    static void remove(T* c) {
        auto& v = list();
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }

  private:
    static std::vector<T*>& list() {
        // Room for a busy scene from the start, so that switching components on and off in steady frames
        // (police lights, spawned cars) never grows the list.
        static std::vector<T*> v = [] {
            std::vector<T*> r;
            r.reserve(512);
            return r;
        }();
        return v;
    }
};

} // namespace engine
