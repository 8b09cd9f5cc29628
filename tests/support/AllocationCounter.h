#pragma once
// Counts heap allocations made through operator new in a test program (which links this support file), so
// that tests can show that steady frames never reach the heap.

namespace testsupport {

// Every allocation since the program started.
long allocationsSoFar();

// A counting window: allocations between startCounting() and stopCounting(), read with counted().
void startCounting();
void stopCounting();
long counted();

} // namespace testsupport
