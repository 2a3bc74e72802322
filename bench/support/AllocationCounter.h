// Counts the program's heap allocations for the benchmarks: linked into a benchmark program, it
// replaces the global operator new and delete with ones that count every allocation (C++'s; Bullet's
// own allocator is not among them). Only the difference across a measured section means anything.
// Not for the game: the counting operators are only ever linked into bench/ programs.
#pragma once

#include <cstdint>

namespace Bench {

// Every allocation made through operator new so far, in every thread.
uint64_t AllocationCount();
// True when allocations really come through the counting operators (a build that inlines or
// drops them would report zero whatever the code does).
bool IsCountingAllocations();

// While on, each allocation keeps its call stack (up to 64 of them, without allocating) for
// PrintTracedAllocations, which writes them to the error stream. ClearTracedAllocations forgets
// them. For finding what allocates in a frame that should not (QB_BENCH_TRACE in the benchmarks).
void TraceAllocations(bool on);
void ClearTracedAllocations();
void PrintTracedAllocations();

} // namespace Bench
