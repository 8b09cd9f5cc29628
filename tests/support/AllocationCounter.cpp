#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long total = 0;
thread_local long window = 0;
thread_local bool counting = false;

void note() {
    ++total;
    if (counting) ++window;
}
} // namespace

namespace testsupport {
long allocationsSoFar() {
    return total;
}
void startCounting() {
    window = 0;
    counting = true;
}
void stopCounting() {
    counting = false;
}
long counted() {
    return window;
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
