// AllocationCounter: counts every heap allocation of a benchmark program. The program's own
// malloc, calloc, realloc, reallocarray, memalign, aligned_alloc, posix_memalign, valloc and
// pvalloc stand in for the C library's (and forward to it), and every form of operator new
// (plain, array, nothrow, aligned, aligned nothrow) allocates through them, so what Bullet,
// Recast, the C++ library and the game allocate is all seen. Linked into every program in
// bench/ (bench/support).
//
// FROSTMINE_BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations made while
// TraceAllocations(true) is on (the timed loops turn it on): the way to find what allocates.
#pragma once

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

namespace bench {

/// Allocations made so far in this process (all threads).
uint64_t Allocations();
/// Makes one allocation of every kind the counter claims to see; "" when each was counted,
/// else the kinds it missed. Every program checks this before it runs a benchmark.
std::string CheckAllocationCounter();
/// Turns the stack printing of FROSTMINE_BENCH_ALLOC_TRACE on or off for this thread.
void TraceAllocations(bool on);

/// Runs the benchmark's timed loop, one call of `f` an iteration, and returns the allocations
/// per iteration made in that loop: what was timed is what was counted. The library's loop
/// itself allocates nothing (without --benchmark_perf_counters), so a count above 0 is the
/// frames' own. The stack printing of FROSTMINE_BENCH_ALLOC_TRACE is on meanwhile.
template <class F>
double TimedLoopAllocations(benchmark::State& state, F&& f) {
    TraceAllocations(true);
    const uint64_t before = Allocations();
    for (auto _ : state) f();
    const uint64_t after = Allocations();
    TraceAllocations(false);
    const auto n = state.iterations();
    return n > 0 ? static_cast<double>(after - before) / static_cast<double>(n) : 0;
}

}  // namespace bench
