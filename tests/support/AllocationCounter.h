#pragma once
// Counts heap allocations made through operator new in a test program (which links this support file), so
// that tests can show that steady frames never reach the heap.

namespace testsupport {

// Only the calling thread's allocations are counted (the game thread's): a worker's one-off job, such as
// packing the documents of the scene left behind, is not frame work.

// Every allocation of this thread since it started.
long allocationsSoFar();

// A counting window: allocations between startCounting() and stopCounting(), read with counted().
void startCounting();
void stopCounting();
long counted();

} // namespace testsupport
