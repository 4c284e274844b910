#include "engine/jobs/burst.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Engine::Jobs {
namespace {

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A burst's chunks are split into lanes, one per thread it may use: lane 0 for the calling thread,
// lane i for helper i. Each thread claims from its own lane first, then, after a while, from the
// others. A lane is one cache line: its claim word and its done count. Opening a burst stores one
// word per lane and the helper that owns it writes the same line, so a burst costs each helper
// about three cache-line transfers (its lane opened, claimed, and its count read) besides its
// chunks.
//
// A claim word is generation << 32 | next chunk << 16 | end of the lane. When the body, context or
// lane count change, the lanes are closed first (an empty word of the new generation), then the
// fields are stored (release), then the words opened: a thread that read a field of the newer
// burst sees the closed word too, so its compare-exchange against the older word fails, and a
// chunk is only ever claimed once, with the fields of its own burst. Done counts only grow; the
// holder knows what each lane's count must reach.
constexpr uint32_t kMaxChunks = 0xFFFF;
constexpr int kSlots = 4;
constexpr uint32_t kMaxLanes = 16;

constexpr uint64_t Word(uint64_t generation, uint32_t next, uint32_t end) {
    return generation << 32 | uint64_t{next} << 16 | end;
}
constexpr uint32_t NextOf(uint64_t w) {
    return static_cast<uint32_t>(w >> 16) & 0xFFFF;
}
constexpr uint32_t EndOf(uint64_t w) {
    return static_cast<uint32_t>(w) & 0xFFFF;
}

struct alignas(64) Lane {
    std::atomic<uint64_t> word{0};
    std::atomic<uint32_t> done{0};
    std::atomic<uint32_t> begin{0};  // first chunk of the lane: its owner has not come while next is here
};

struct Slot {
    // The holder's: taken, and what it last stored, so an unchanged field is not stored again
    // (a store would take the line from every helper that holds it).
    alignas(64) std::atomic<bool> taken{false};
    uint64_t generation = 0;
    ChunkBody lastBody = nullptr;
    void* lastContext = nullptr;
    uint32_t lastLanes = 0;
    uint32_t target[kMaxLanes] = {};  // what each lane's done count reaches when the burst is done

    alignas(64) std::atomic<ChunkBody> body{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<uint32_t> lanes{0};

    alignas(64) std::atomic<bool> open{false};

    Lane lane[kMaxLanes];
};

struct Team {
    Slot slots[kSlots];
    alignas(64) std::atomic<uint32_t> helpers{0};  // bit i: helper i is spinning or queued
    std::atomic<int64_t> spinUntil{0};
    std::atomic<int64_t> window{50'000};
};

// Never destroyed: helpers may still be spinning while the process exits.
Team& TheTeam() {
    static Team* team = new Team();
    return *team;
}

uint32_t LaneBegin(uint32_t lane, uint32_t lanes, uint32_t chunks) {
    return static_cast<uint32_t>(uint64_t{chunks} * lane / lanes);
}

// Claims and runs the chunks left in one lane. True when it ran one.
bool ClaimLane(Slot& s, uint32_t l) {
    Lane& lane = s.lane[l];
    bool ran = false;
    for (;;) {
        uint64_t w = lane.word.load(std::memory_order_acquire);
        const uint32_t k = NextOf(w);
        if (k >= EndOf(w)) return ran;
        const ChunkBody body = s.body.load(std::memory_order_acquire);
        void* const context = s.context.load(std::memory_order_acquire);
        if (!lane.word.compare_exchange_weak(w, w + (uint64_t{1} << 16), std::memory_order_acq_rel,
                                             std::memory_order_relaxed))
            continue;
        body(context, k);
        lane.done.fetch_add(1, std::memory_order_release);
        ran = true;
    }
}

// The other lanes of an open burst, after `own`: those whose owner has not started, or, when
// `any`, every lane with chunks left. A lane's chunks stay with its owner where they can: its
// rows are in that core's cache from the last burst.
bool Steal(Slot& s, uint32_t own, bool any) {
    if (!s.open.load(std::memory_order_acquire)) return false;
    const uint32_t lanes = std::min(s.lanes.load(std::memory_order_acquire), kMaxLanes);
    bool ran = false;
    for (uint32_t i = 1; i < lanes; ++i) {
        const uint32_t l = (own + i) % lanes;
        const uint64_t w = s.lane[l].word.load(std::memory_order_relaxed);
        if (NextOf(w) < EndOf(w) && (any || NextOf(w) == s.lane[l].begin.load(std::memory_order_relaxed)))
            ran |= ClaimLane(s, l);
    }
    return ran;
}

// Loops of waiting (about 30 ns each) before a thread takes chunks of a lane whose owner has not
// come, and before it takes chunks of any lane. Reading another lane's claim word takes that line
// from its owner, so a thread first gives the owners time to claim their own.
constexpr uint32_t kStealAfter = 32;
constexpr uint32_t kStealAnyAfter = 1024;

void Spin(uint32_t id) {
    Team& team = TheTeam();
    for (uint32_t idle = 0;;) {
        bool ran = false;
        for (Slot& s : team.slots)
            ran |= ClaimLane(s, id) | (idle >= kStealAfter && Steal(s, id, idle >= kStealAnyAfter));
        if (ran) {
            idle = 0;
            continue;
        }
        if ((++idle & 127) == 0 && NowNs() > team.spinUntil.load(std::memory_order_relaxed)) break;
        Pause();
    }
    team.helpers.fetch_and(~(uint32_t{1} << id), std::memory_order_relaxed);
}

// Queues spinning helpers until helpers 1..count are there.
void Recruit(Team& team, uint32_t count) {
    const uint32_t wanted = ((uint32_t{1} << (count + 1)) - 1) & ~uint32_t{1};
    for (uint32_t have = team.helpers.load(std::memory_order_relaxed); (have & wanted) != wanted;) {
        const uint32_t id = static_cast<uint32_t>(__builtin_ctz(~have & wanted));
        if (team.helpers.compare_exchange_weak(have, have | uint32_t{1} << id, std::memory_order_relaxed)) {
            tbb::this_task_arena::enqueue([id] { Spin(id); });
            have |= uint32_t{1} << id;
        }
    }
}

}  // namespace

void SetBurstSpinWindow(std::chrono::nanoseconds window) {
    TheTeam().window.store(std::max<int64_t>(window.count(), 0), std::memory_order_relaxed);
}

std::chrono::nanoseconds BurstSpinWindow() {
    return std::chrono::nanoseconds(TheTeam().window.load(std::memory_order_relaxed));
}

size_t BurstConcurrency() {
    return static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
}

Burst::~Burst() noexcept {
    Finish();
}

void Burst::Start(ChunkBody body, void* context, size_t chunks, size_t helpers) {
    Finish();
    if (chunks == 0) return;
    helpers = std::min({helpers, chunks - 1, BurstConcurrency() - 1, size_t{kMaxLanes - 1}});
    Team& team = TheTeam();
    int slot = -1;
    if (helpers > 0 && chunks <= kMaxChunks)
        for (int i = 0; i < kSlots && slot < 0; ++i) {
            bool expected = false;
            if (team.slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
                slot = i;
        }
    if (slot < 0) {
        for (size_t c = 0; c < chunks; ++c) body(context, c);
        return;
    }
    Slot& s = team.slots[slot];
    const uint32_t lanes = static_cast<uint32_t>(helpers) + 1, n = static_cast<uint32_t>(chunks);
    const uint64_t generation = ++s.generation;
    if (s.lastBody != body || s.lastContext != context || s.lastLanes != lanes) {
        for (uint32_t l = 0; l < kMaxLanes; ++l)
            s.lane[l].word.store(Word(generation, kMaxChunks, 0), std::memory_order_relaxed);
        s.body.store(body, std::memory_order_release);
        s.context.store(context, std::memory_order_release);
        s.lanes.store(lanes, std::memory_order_release);
        s.lastBody = body, s.lastContext = context, s.lastLanes = lanes;
    }
    for (uint32_t l = 0; l < lanes; ++l) {
        const uint32_t begin = LaneBegin(l, lanes, n), end = LaneBegin(l + 1, lanes, n);
        s.target[l] += end - begin;
        s.lane[l].begin.store(begin, std::memory_order_relaxed);
        s.lane[l].word.store(Word(generation, begin, end), std::memory_order_release);
    }
    s.open.store(true, std::memory_order_release);
    slot_ = slot;

    team.spinUntil.store(NowNs() + team.window.load(std::memory_order_relaxed), std::memory_order_relaxed);
    Recruit(team, static_cast<uint32_t>(helpers));
}

void Burst::Finish() {
    if (slot_ < 0) return;
    Slot& s = TheTeam().slots[slot_];
    const uint32_t lanes = s.lastLanes;
    ClaimLane(s, 0);
    for (uint32_t spins = 0;;) {
        bool done = true;
        for (uint32_t l = 0; l < lanes; ++l)
            done &= s.lane[l].done.load(std::memory_order_acquire) == s.target[l];
        if (done) break;
        if (++spins >= kStealAfter && Steal(s, 0, spins >= kStealAnyAfter)) continue;
        if (spins < 4096)
            Pause();
        else
            std::this_thread::yield();  // the thread running the last chunk may need this CPU
    }
    s.open.store(false, std::memory_order_relaxed);
    s.taken.store(false, std::memory_order_release);
    slot_ = -1;
}

}  // namespace Engine::Jobs
