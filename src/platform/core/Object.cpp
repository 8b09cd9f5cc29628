#include "platform/core/Object.h"

namespace engine {
namespace {
// Leaked on purpose: objects may still be released while statics are torn down at exit.
std::vector<uint32_t>& freeSlots() {
    static auto* f = new std::vector<uint32_t>;
    return *f;
}
} // namespace

std::vector<uint32_t>& ObjectSlots::generations() {
    static auto* g = new std::vector<uint32_t>;
    return *g;
}

std::vector<Object*>& ObjectSlots::pointers() {
    static auto* p = new std::vector<Object*>;
    return *p;
}

Object* ObjectSlots::find(uint32_t slot, uint32_t generation) {
    return alive(slot, generation) ? pointers()[slot] : nullptr;
}

uint32_t ObjectSlots::acquire(Object* object, uint32_t& generation) {
    auto& g = generations();
    auto& f = freeSlots();
    if (!f.empty()) {
        uint32_t s = f.back();
        f.pop_back();
        generation = g[s];
        pointers()[s] = object;
        return s;
    }
    g.push_back(1);
    pointers().push_back(object);
    // The free list never holds more than every slot: with that room, releasing never allocates.
    if (f.capacity() < g.capacity()) f.reserve(g.capacity());
    generation = 1;
    return static_cast<uint32_t>(g.size() - 1);
}

// Call once per acquire: a second release would list the slot twice and hand it to two objects.
void ObjectSlots::release(uint32_t slot) {
    auto& g = generations();
    ++g[slot];
    pointers()[slot] = nullptr;
    freeSlots().push_back(slot);
}

} // namespace engine
