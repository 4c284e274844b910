/*
 * Hands out coroutine frames in blocks of whole cache lines, with a free list and a slab cursor
 * for each block size, all behind one mutex. AllocateFrame tries the free list, then the newest
 * slab, then a new slab; FreeFrame puts the block back on its list. FreeFrame must be given the
 * size used to allocate, since both work out the class, or the heap, from it.
 */
#include "engine/async/frame_pool.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KES_POISON_FRAME(slot, bytes) ASAN_POISON_MEMORY_REGION(slot, bytes)
#define KES_UNPOISON_FRAME(slot, bytes) ASAN_UNPOISON_MEMORY_REGION(slot, bytes)
#else
#define KES_POISON_FRAME(slot, bytes) ((void)(slot), (void)(bytes))
#define KES_UNPOISON_FRAME(slot, bytes) ((void)(slot), (void)(bytes))
#endif

namespace Engine {
namespace {

constexpr std::size_t kLine = 64;
constexpr std::align_val_t kLineAlignment{kLine};
constexpr std::size_t kClasses = 4;  // frames of 1 to 4 lines
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct FramePool {
    std::mutex mutex;
    FreeSlot* free[kClasses] = {};
    char* cursor[kClasses] = {};  // the unused rest of each class's newest slab
    char* end[kClasses] = {};
};

// Never destroyed: frames may be freed during static destruction.
FramePool& Pool() {
    static FramePool* const pool = new FramePool;
    return *pool;
}

}  // namespace

void* AllocateFrame(std::size_t size) {
    // Rounds up to lines: 100 bytes give (100 + 63) / 64 = 2, so class 1 and 128 bytes. Size 0 and
    // sizes above 256 take the heap.
    const std::size_t lines = (size + kLine - 1) / kLine;
    if (lines == 0 || lines > kClasses) return ::operator new(size, kLineAlignment);
    const std::size_t c = lines - 1;
    const std::size_t bytes = lines * kLine;
    FramePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    if (FreeSlot* slot = pool.free[c]) {
        KES_UNPOISON_FRAME(slot, bytes);
        pool.free[c] = slot->next;
        return slot;
    }
    // Also true on first use, when both are null.
    if (pool.cursor[c] == pool.end[c]) {
        auto* slab = static_cast<char*>(::operator new(kSlabBytes, kLineAlignment));
        pool.cursor[c] = slab;
        // Rounded down to whole frames so that the cursor meets end exactly: 192-byte frames give
        // 341 * 192 = 65472, and 64 bytes stay unused.
        pool.end[c] = slab + kSlabBytes / bytes * bytes;
    }
    void* frame = pool.cursor[c];
    pool.cursor[c] += bytes;
    return frame;
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    const std::size_t lines = (size + kLine - 1) / kLine;
    if (lines == 0 || lines > kClasses) {
        ::operator delete(frame, kLineAlignment);
        return;
    }
    const std::size_t c = lines - 1;
    FramePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    auto* slot = static_cast<FreeSlot*>(frame);
    slot->next = pool.free[c];
    pool.free[c] = slot;
    // Poisoned last, as the link is written into the frame itself.
    KES_POISON_FRAME(slot, lines * kLine);
}

}  // namespace Engine
