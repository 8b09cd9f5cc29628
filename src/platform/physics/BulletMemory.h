#pragma once
// Bullet's memory, served from size-class free lists (engine-internal). Bullet creates and drops small
// arrays whenever two shapes start or stop touching; recycling their blocks keeps steady physics steps off
// the heap. Installed before the first Bullet object exists; blocks are kept for reuse, never returned.
#include <cstdint>

namespace engine::bulletmemory {

void install();
// Blocks taken from the system so far (for the allocation tests).
uint64_t systemAllocations();

} // namespace engine::bulletmemory
