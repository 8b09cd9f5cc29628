#pragma once
// Base of everything the scene owns (objects and components), and the weak handle that reads empty once
// its target is destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// A slot table of generations: a handle is valid while its slot's generation matches.
class ObjectSlots {
  public:
    static uint32_t acquire(Object* object, uint32_t& generation);
    static void release(uint32_t slot);
    static bool alive(uint32_t slot, uint32_t generation) {
        const auto& g = generations();
        return slot < g.size() && g[slot] == generation;
    }

    // The live object in a slot, or null; used to resolve handles written into cloned data.
    static Object* find(uint32_t slot, uint32_t generation);

  private:
    static std::vector<uint32_t>& generations();
    static std::vector<Object*>& pointers();
};

class Object {
  public:
    Object() { slot_ = ObjectSlots::acquire(this, generation_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectSlots::release(slot_); }

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // True once destroy() was asked for; the object stays readable until the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    void markDestroyPending() { destroyPending_ = true; }

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool destroyPending_ = false;
};

// Weak reference to an object or component. Empty after its target is destroyed, never dangling.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) { reset(o.get()); }
    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            slot_ = p->slot();
            generation_ = p->generation();
        }
    }
    T* get() const { return ptr_ && ObjectSlots::alive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

} // namespace engine
