#pragma once
// Burst: a short data-parallel job, `chunks` pieces claimed one at a time by the calling thread
// and by oneTBB workers. A frame's bursts are a few microseconds each, shorter than the time a
// sleeping worker takes to wake, so the workers that helped with a burst stay in a spinning task
// for a while afterwards (BurstSpinWindow) and take the next burst's chunks at once. Chunks are
// claimed, never assigned: a helper that starts late (or is descheduled while it waits) finds
// nothing left, and the calling thread only ever waits for chunks another thread is running.
//
// A few bursts may be open at once (on several threads, nested inside a chunk, or started and
// finished at different points of a frame); one started while all of them are taken runs its
// chunks on the calling thread, and so does one of more than 65,535 chunks. Chunk bodies must not
// throw.
//
//   Burst burst;
//   burst.Start(body, &context, chunks, helpers);  // body(context, chunk) for chunk < chunks
//   ...                                            // the calling thread may work meanwhile
//   burst.Finish();                                // claims what is left, waits for the rest
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Engine::Jobs {

using ChunkBody = void (*)(void* context, size_t chunk) noexcept;

// How long a helper keeps spinning after the last burst started (default 50 us). 0 makes every
// burst wake its helpers afresh.
void SetBurstSpinWindow(std::chrono::nanoseconds window);
std::chrono::nanoseconds BurstSpinWindow();

// The thread count of the calling thread's arena (the calling thread included).
size_t BurstConcurrency();

class Burst {
public:
    Burst() = default;
    ~Burst() noexcept;  // finishes a running burst
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;

    // Starts body(context, c) for every c < chunks, with up to `helpers` threads besides the calling
    // one (none: the chunks run here and now). The context must stay valid until Finish returns. A
    // running burst is finished first.
    void Start(ChunkBody body, void* context, size_t chunks, size_t helpers);
    // Runs unclaimed chunks on the calling thread, then waits for every chunk to be done.
    void Finish();
    bool Running() const { return slot_ >= 0; }

    // Start and Finish in one call.
    static void Run(ChunkBody body, void* context, size_t chunks, size_t helpers) {
        Burst burst;
        burst.Start(body, context, chunks, helpers);
        burst.Finish();
    }

private:
    int slot_ = -1;  // the team slot this burst holds while it runs
};

}  // namespace Engine::Jobs
