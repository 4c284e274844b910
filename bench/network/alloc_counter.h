#pragma once
// Counts heap allocations: of the whole process, of the threads that set t_countAllocations (so
// that a test server's thread can be left out), and per thread into the counter a thread names
// in t_allocationCounter (to tell the main thread from the network thread), or else the one
// g_allocationCounterOf picks for it (for threads a benchmark does not start, such as a thread
// pool's). Asio's recycling allocator takes its memory from aligned_alloc, which is counted too.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_threadAllocations{0};
inline thread_local bool t_countAllocations = false;
inline thread_local std::atomic<long>* t_allocationCounter = nullptr;
inline std::atomic<std::atomic<long>* (*)()> g_allocationCounterOf{nullptr};

inline void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_countAllocations) g_threadAllocations.fetch_add(1, std::memory_order_relaxed);
    auto* counter = t_allocationCounter;
    if (!counter) {
        if (auto of = g_allocationCounterOf.load(std::memory_order_acquire)) counter = of();
    }
    if (counter) counter->fetch_add(1, std::memory_order_relaxed);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    CountAllocation();
    void* p = nullptr;
    return posix_memalign(&p, alignment < sizeof(void*) ? sizeof(void*) : alignment, size) == 0 ? p : nullptr;
}

void* operator new(std::size_t size) {
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
