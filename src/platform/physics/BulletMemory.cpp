/*
 * Serves Bullet's allocations from power-of-two size classes. allocate takes a block from its
 * class's free list, or from malloc when that is empty, and stores the class number in a header
 * before the pointer it returns. release reads the number back and puts the block on the same
 * list; blocks above 128 KiB have no class and go back to free.
 */
#include "platform/physics/BulletMemory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <LinearMath/btAlignedAllocator.h>

namespace engine::bulletmemory {

namespace {
constexpr size_t kHeader = 16; // keeps malloc's alignment for what follows
constexpr int kClasses = 13;   // 32 B .. 128 KiB
constexpr uint32_t kLarge = 0xFFFFFFFFu;

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* lists[kClasses] = {};
uint64_t fromSystem = 0;
bool installed = false;

// A 100-byte request needs 116 with its header and gets class 2, a block of 128.
int classFor(size_t bytes) {
    size_t c = 32;
    for (int i = 0; i < kClasses; ++i, c <<= 1)
        if (bytes <= c) return i;
    return -1;
}

void* allocate(size_t size) {
    size_t need = size + kHeader;
    int cls = classFor(need);
    unsigned char* block;
    if (cls >= 0 && lists[cls]) {
        block = reinterpret_cast<unsigned char*>(lists[cls]);
        lists[cls] = lists[cls]->next;
    } else {
        block = static_cast<unsigned char*>(std::malloc(cls >= 0 ? size_t(32) << cls : need));
        if (!block) return nullptr;
        ++fromSystem;
    }
    uint32_t tag = cls >= 0 ? uint32_t(cls) : kLarge;
    // Written on reuse too, because the free-list link overwrote the tag.
    std::memcpy(block, &tag, sizeof tag);
    return block + kHeader;
}

void release(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    uint32_t tag;
    std::memcpy(&tag, block, sizeof tag);
    if (tag == kLarge) {
        std::free(block);
        return;
    }
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = lists[tag];
    lists[tag] = f;
}
} // namespace

void install() {
    if (installed) return;
    installed = true;
    btAlignedAllocSetCustom(allocate, release);
}

uint64_t systemAllocations() {
    return fromSystem;
}

} // namespace engine::bulletmemory
