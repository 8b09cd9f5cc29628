#pragma once
// Timed routines: C++20 coroutines owned by the component that starts them.
//   Routine blink() { while (true) { lamp->setActive(!lamp->activeSelf()); co_await wait(0.5f); } }
//   startRoutine(blink());
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class Component;

enum class WaitKind { None, Scaled, Unscaled, Frames, Condition };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                     // game or unscaled time at which the wait ends
        uint64_t frame = 0;                   // frame number at which the wait ends
        bool (*ready)(const void*) = nullptr; // condition wait
        const void* readyArg = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_;
};

// Waits `seconds` of scaled game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Waits `seconds` of unscaled time.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Waits until the next frame's routine moment.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Waits until ready(arg) is true; checked once per frame. Used by web requests and the like.
struct WaitUntil {
    bool (*ready)(const void*);
    const void* arg;
    bool await_ready() const noexcept { return ready(arg); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Condition;
        h.promise().ready = ready;
        h.promise().readyArg = arg;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return {seconds};
}
inline WaitRealtime waitRealtime(float seconds) {
    return {seconds};
}
inline WaitFrame nextFrame() {
    return {};
}

} // namespace engine
