#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> total{0};
std::atomic<long> window{0};
std::atomic<bool> counting{false};

void note() {
    total.fetch_add(1, std::memory_order_relaxed);
    if (counting.load(std::memory_order_relaxed)) window.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

namespace testsupport {
long allocationsSoFar() {
    return total.load();
}
void startCounting() {
    window = 0;
    counting = true;
}
void stopCounting() {
    counting = false;
}
long counted() {
    return window.load();
}
} // namespace testsupport

void* operator new(std::size_t n) {
    note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers come from the nothrow form and go back through the plain delete.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    note();
    return std::malloc(n ? n : 1);
}
// g++ 12 with the sanitizers takes the replaced pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
