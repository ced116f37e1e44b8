// AllocationCounter: counts every heap allocation of a benchmark program. The program's own
// malloc, calloc, realloc, reallocarray, memalign, aligned_alloc, posix_memalign, valloc and
// pvalloc stand in for the C library's (and forward to it), and every form of operator new
// (plain, array, nothrow, aligned, aligned nothrow) allocates through them, so what Bullet,
// Recast, the C++ library and the game allocate is all seen. Linked into every program in
// bench/ (bench/support).
//
// FROSTMINE_BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations made while
// TraceAllocations(true) is on (the measured loops turn it on): the way to find what allocates.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

/// Allocations made so far in this process (all threads).
uint64_t Allocations();
/// Makes one allocation of every kind the counter claims to see; "" when each was counted,
/// else the kinds it missed. Every program checks this before it runs a benchmark.
std::string CheckAllocationCounter();
/// Turns the stack printing of FROSTMINE_BENCH_ALLOC_TRACE on or off for this thread.
void TraceAllocations(bool on);

/// Allocations per call of `f` over `calls` calls, counted outside the benchmark's timed loop
/// (so what the benchmark library allocates around its loop is not counted), with the stack
/// printing of FROSTMINE_BENCH_ALLOC_TRACE on.
template <class F>
double AllocationsPerCall(int calls, F&& f) {
    TraceAllocations(true);
    const uint64_t before = Allocations();
    for (int i = 0; i < calls; ++i) f();
    const uint64_t after = Allocations();
    TraceAllocations(false);
    return static_cast<double>(after - before) / static_cast<double>(calls);
}

}  // namespace bench
