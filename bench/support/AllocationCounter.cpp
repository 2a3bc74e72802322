/*
 * Replaces the global allocation operators so that each `operator new` call passes through `Count`
 * once before it reaches the C allocator. The array forms forward to the single-object ones, so an
 * array adds one to the total, not two. Releases go straight to `free` and are not counted, so the
 * total only grows. While tracing is on, `Count` also stores call stacks in fixed arrays, which
 * `PrintTracedAllocations` later writes out.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
// Relaxed: only the totals matter, and a sound or render thread may allocate too.
std::atomic<uint64_t> allocationCount{0};

// Static storage, so that keeping a stack needs no allocation, which would re-enter `Count`. Once
// 64 stacks are held, further allocations are still counted but leave no stack until the list is
// cleared.
constexpr int MaxTraced = 64;
constexpr int MaxDepth = 16;
bool traceAllocations = false;
void* traced[MaxTraced][MaxDepth];
int tracedDepth[MaxTraced];
int tracedCount = 0;

void Count() {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (!traceAllocations || tracedCount >= MaxTraced)
        return;
    // backtrace itself may allocate the first time it runs: that allocation is not traced.
    traceAllocations = false;
    // The real depth is kept because a stack may have fewer than 16 frames, and printing must not
    // read past it.
    tracedDepth[tracedCount] = backtrace(traced[tracedCount], MaxDepth);
    ++tracedCount;
    traceAllocations = true;
}
} // namespace

namespace Bench {

uint64_t AllocationCount() { return allocationCount.load(std::memory_order_relaxed); }

bool IsCountingAllocations() {
    const uint64_t before = AllocationCount();
    // A direct call: a new-expression's allocation may be left out by the compiler.
    void* volatile probe = ::operator new(1);
    ::operator delete(probe);
    // Tested for a change, not for exactly one more, since another thread may allocate between the
    // two reads.
    return AllocationCount() != before;
}

void TraceAllocations(bool on) { traceAllocations = on; }

// Resets the count alone: new stacks overwrite the old ones from slot 0, and tracing stays on or
// off as it was.
void ClearTracedAllocations() { tracedCount = 0; }

// Tracing is off during the loop so that the list cannot grow while it is printed. A failed write
// leaves the loop only, so the earlier setting is still restored.
void PrintTracedAllocations() {
    const bool was = traceAllocations;
    traceAllocations = false;
    for (int i = 0; i < tracedCount; ++i) {
        backtrace_symbols_fd(traced[i], tracedDepth[i], 2);
        if (::write(2, "----\n", 5) < 0)
            break;
    }
    traceAllocations = was;
}

} // namespace Bench

// Kept out of line: inlined into their callers, the pairs of malloc and free look mismatched to the
// compiler's new/delete checks.

[[gnu::noinline]] void* operator new(std::size_t size) {
    Count();
    // `malloc(0)` may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as `aligned_alloc` expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
// `free` takes blocks from both `malloc` and `aligned_alloc`, and null too, so all the forms below
// can ignore size and alignment.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
