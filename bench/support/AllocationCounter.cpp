/*
 * Defines the program's own C allocation functions and operators new and delete, which add to one
 * process-wide counter and then forward to the C library's __libc_ entry points. The blocks stay
 * ordinary C library blocks, so a single free() serves them all. The operators reach the counter
 * through malloc or posix_memalign and must not count again themselves. Readers take the
 * difference between two Allocations() values, while a per-thread switch lets the counting step
 * also print call stacks. CheckAllocationCounter proves the replacement works by allocating in
 * each way and watching the counter move.
 */
#include "bench/support/AllocationCounter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

// The C library's own allocator, which the replacements below forward to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace {

// Only goes up and is never reset, so a caller subtracts two readings. It is constant-initialized,
// so allocations made by other files' static constructors are counted too.
std::atomic<uint64_t> counted{0};
std::atomic<long> traceLeft{-1};  // -1: not read from the environment yet
// Per thread, so allocations of other threads are not printed unless they switch tracing on
// themselves.
thread_local bool tracing = false;
// Set while a stack is being printed: an allocation made by backtrace itself would otherwise enter
// Trace again and recurse.
thread_local bool inTrace = false;

// Prints the caller's stack while the budget lasts. With the variable at 2, the first allocation
// stores 1 and prints, the second stores 0 and prints, and the third returns at once.
void Trace() {
    if (!tracing || inTrace) return;
    long left = traceLeft.load(std::memory_order_relaxed);
    // An unset variable, or one that does not start with a number, gives 0; storing that ends the
    // lookups as well as the printing.
    if (left < 0) {
        const char* env = std::getenv("FROSTMINE_BENCH_ALLOC_TRACE");
        left = env ? std::atol(env) : 0;
        traceLeft.store(left);
    }
    if (left <= 0) return;
    traceLeft.store(left - 1);
    inTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    // Written with write() and backtrace_symbols_fd, which go straight to the descriptor; stdio or
    // backtrace_symbols could allocate in the middle of an allocation.
    static const char line[] = "--- allocation\n";
    (void)!write(2, line, sizeof(line) - 1);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}

// Runs before the request is forwarded, so a request that then fails is counted as well.
inline void Count() {
    counted.fetch_add(1, std::memory_order_relaxed);
    Trace();
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    // With size 0 glibc frees a non-null block instead of allocating, so that call is left out of
    // the count.
    if (size != 0) Count();  // a growth or a move: the allocator's work either way
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, size_t n, size_t size) {
    size_t bytes;
    // With a 64-bit size_t, n = 2^61 and size = 8 would wrap to 0 bytes. The overflow is reported
    // instead, and the old block at p stays valid.
    if (__builtin_mul_overflow(n, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Goes to the realloc above, which does the counting; a Count() here would count the call
    // twice.
    return realloc(p, bytes);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    // The alignment must be a multiple of the pointer size and a power of two. With 8-byte
    // pointers 24 passes the first test, but 24 & 23 is 16, so it is refused. The error is
    // returned, nothing is counted and *out is not written.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    Count();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) {
    Count();
    return __libc_pvalloc(size);
}

}  // extern "C"

// Every form of operator new goes through the counted functions above.
namespace {
// Retries until malloc succeeds, as the standard asks of operator new: the installed handler may
// free memory or throw, and without a handler bad_alloc is thrown. Each retry counts as another
// allocation. A size of 0 becomes 1 so that a successful call has a real block to return.
void* NewOrThrow(std::size_t size) {
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}
void* AlignedNewOrThrow(std::size_t size, std::align_val_t align) {
    const std::size_t a = static_cast<std::size_t>(align);
    for (;;) {
        void* p = nullptr;
        // posix_memalign refuses alignments below the pointer size, so a request for 4 is raised
        // to 8 on a 64-bit machine, which satisfies it as well.
        if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size ? size : 1) == 0)
            return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}
}  // namespace

void* operator new(std::size_t size) {
    return NewOrThrow(size);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size);
}
// The new handler still gets its turns inside NewOrThrow; only the final exception is turned into
// null, because nothing may leave a noexcept function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return NewOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    // Forwards to the single-object form, so the allocation is counted once and failure gives null
    // in the same way.
    return ::operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AlignedNewOrThrow(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return ::operator new(size, align, std::nothrow);
}
// GCC pairs its builtin new with free() when it inlines these and warns; they do match here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    // Every delete form ends in free(), which also accepts blocks from posix_memalign, so the size
    // and alignment arguments of the forms below are not needed.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace bench {

uint64_t Allocations() {
    return counted.load(std::memory_order_relaxed);
}

void TraceAllocations(bool on) {
    // Done before tracing is switched on, so the unwinder's own allocations use up none of the
    // stacks to print. They do raise the counter, which is why AllocationsPerCall takes its first
    // reading after this call.
    if (on && !tracing) {
        void* warm[2];
        backtrace(warm, 2);  // the first call loads the unwinder, allocating; not a finding
    }
    tracing = on;
}

// Each kind is tried between two readings of the counter; an unchanged reading adds its name to
// the result, as in "calloc, new[]".
std::string CheckAllocationCounter() {
    std::string missed;
    auto expect = [&](const char* kind, auto&& allocate) {
        const uint64_t before = Allocations();
        allocate();
        if (Allocations() == before) missed += std::string(missed.empty() ? "" : ", ") + kind;
    };
    // Volatile, so each store has to happen and the compiler cannot drop an unused malloc and free
    // pair.
    void* volatile p = nullptr;
    expect("malloc", [&] {
        p = std::malloc(24);
        std::free(p);
    });
    expect("calloc", [&] {
        p = std::calloc(3, 8);
        std::free(p);
    });
    expect("realloc", [&] {
        p = std::realloc(nullptr, 40);
        p = std::realloc(p, 4000);
        std::free(p);
    });
    expect("aligned_alloc", [&] {
        p = std::aligned_alloc(64, 128);
        std::free(p);
    });
    expect("posix_memalign", [&] {
        void* q = nullptr;
        if (posix_memalign(&q, 64, 128) == 0) std::free(q);
    });
    // An alignment of 64 is above what plain operator new guarantees on common platforms, so new
    // and delete of this type pick the align_val_t overloads.
    struct alignas(64) Wide {
        char bytes[64];
    };
    // Through a volatile pointer each time, so the compiler cannot fold a pair away.
    auto keep = [&](auto* q) {
        p = q;
        return q;
    };
    expect("new", [&] { delete keep(new int(1)); });
    expect("new[]", [&] { delete[] keep(new int[3]); });
    expect("nothrow new", [&] { delete keep(new (std::nothrow) int(2)); });
    expect("aligned new", [&] { delete keep(new Wide()); });
    expect("aligned nothrow new", [&] { delete keep(new (std::nothrow) Wide()); });
    // Shows that calls made from inside a library also resolve to this program's malloc, not only
    // those compiled into it.
    expect("malloc inside a shared library (Bullet)", [&] {
        p = btAlignedAlloc(100, 16);
        btAlignedFree(p);
    });
    expect("std::vector", [&] {
        std::vector<int> v(100);
        p = v.data();
    });
    return missed;
}

}  // namespace bench
