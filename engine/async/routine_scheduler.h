#pragma once
// RoutineScheduler: runs Engine::Routine instances on the main thread. The frame loop calls
// Tick(RoutinePhase::Update, now) after Update and Tick(RoutinePhase::EndOfFrame, now) after
// rendering. Not thread-safe: every call belongs to the main thread.
// Waiting routines are kept by what they wait for: next-frame waits without an owner check in a
// flat list of handles, the other next-frame, predicate and operation waits in one list polled
// at the Update tick, timed waits in min-heaps on their deadline, end-of-frame waits in their own
// list, so a tick touches only the routines it may resume.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/async/error_handler.h"
#include "engine/async/routine.h"

namespace Engine {

enum class RoutinePhase { Update, EndOfFrame };

// The clock as the frame loop sees it at a tick.
struct RoutineTime {
    double gameTime = 0;  // scaled seconds
    double realTime = 0;  // unscaled seconds
    std::uint64_t frame = 0;
};

struct RoutineHandle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    bool operator==(const RoutineHandle&) const = default;
};

// Answers whether the routine's owner still exists; a routine whose owner is gone is dropped.
using OwnerAlive = std::function<bool()>;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();  // destroys every routine
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first yield and lists it. A routine that ends (or fails)
    // in that step is not listed. `owner` is a key for StopAll. std::invalid_argument for an
    // empty or finished routine.
    RoutineHandle Start(Routine routine, const void* owner = nullptr, OwnerAlive ownerAlive = {});

    // For a routine just started outside a tick by a caller that knows the frame loop's clock.
    // When `now.frame` has already had its ticks (a start between frames, or before the first
    // frame), the routine's current wait counts from `now`, so a next-frame wait resumes at the
    // next frame's Update tick instead of the one after. Otherwise (inside a tick, or in a frame
    // whose Update tick is still to come) nothing changes.
    void SetStartTime(RoutineHandle handle, const RoutineTime& now);

    // Ends the routine (its frames are destroyed; if it is running, once its step returns).
    // Returns false when the handle does not name a running routine.
    bool Stop(RoutineHandle handle);
    // Stops every routine started with this owner; returns how many.
    std::size_t StopAll(const void* owner);
    // Stops every routine; returns how many.
    std::size_t StopAll();

    bool IsRunning(RoutineHandle handle) const noexcept;
    std::size_t Count() const noexcept { return live_; }

    // Resumes the routines whose wait ends in this phase: at the Update tick the due timed waits
    // (earliest deadline first), then the next-frame waits without an owner check, then the other
    // waits; each list in filing order. Routines started during a
    // tick are not stepped by it. An owner is asked whether it is alive when its routine is
    // examined. std::logic_error when called from inside a tick.
    void Tick(RoutinePhase phase, const RoutineTime& now);

    // Receives the failure of a routine (which then ends). Default: ReportToStderr.
    void SetErrorHandler(ErrorHandler handler);

private:
    enum class State : std::uint8_t { Free, Live, Stopping };
    // What the current wait needs: it decides the container that holds the routine.
    enum class Wait : std::uint8_t { NextFrame, GameTime, RealTime, EndOfFrame, Poll };
    enum class Where : std::uint8_t { None, Frame, End, GameTimers, RealTimers };

    // What a tick reads of every routine, kept small so a pass over many routines stays in cache.
    struct Entry {
        Routine::Handle top;  // the routine that is stepped
        std::uint32_t generation = 0;
        State state = State::Free;
        Wait wait = Wait::NextFrame;
        Where where = Where::None;
        bool running = false;
        bool anchored = false;  // the wait below is measured from a known frame
        bool hasAlive = false;  // Cold::alive is set
        std::uint64_t waitFrame = 0;
        double deadline = 0;
    };
    // The rest, read when a routine nests, ends or is stopped by owner.
    struct Cold {
        std::vector<Routine::Handle> parents;  // waiting for `top`, outermost first
        const void* owner = nullptr;
        OwnerAlive alive;
    };

    // One filing of a routine; stale once the slot's ticket moved on.
    struct Listed {
        Routine::Handle top;
        std::uint32_t slot = 0;
        std::uint32_t ticket = 0;
    };
    // A fast filing (an anchored next-frame wait without an owner check) not yet joined to the
    // pass, with the frame it was filed in.
    struct Incoming {
        Listed listed;
        std::uint64_t frame;
    };
    struct Timer {
        double deadline;
        std::uint64_t order;  // filing order breaks ties
        std::uint32_t slot;
        std::uint32_t ticket;
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const noexcept {
            return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
        }
    };

    static constexpr std::size_t kNextFrameIndex = 0;  // WaitNextFrame's place in WaitInstruction
    static_assert(std::is_same_v<std::variant_alternative_t<kNextFrameIndex, WaitInstruction>, WaitNextFrame>);

    std::uint32_t Allocate();
    // Steps the routine until it waits, ends or fails; `resumed`: its first step already ran.
    void Advance(std::uint32_t slot, const RoutineTime* now, bool resumed = false);
    void File(Entry& entry, std::uint32_t slot, const RoutineTime* now);
    void Anchor(Entry& entry, const RoutineTime& now);
    void Unfile(Entry& entry);
    bool Current(std::uint32_t slot, std::uint32_t ticket) const noexcept;
    bool OwnerGone(std::uint32_t slot);
    void TickTimers(std::vector<Timer>& timers, double time, const RoutineTime& now);
    void TickFrame(const RoutineTime& now);
    void TickNext(const RoutineTime& now);
    void Prefetch(const std::vector<Listed>& list, std::size_t i) const noexcept;
    void TickEnd(const RoutineTime& now);
    void Place(Entry& entry, std::uint32_t slot);
    void PushTimer(std::vector<Timer>& timers, Entry& entry, std::uint32_t slot);
    void Compact(std::vector<Timer>& timers);
    void Release(std::uint32_t slot);
    void Report(std::exception_ptr error);

    // Entries in fixed chunks: stable while steps start routines, cheap to index.
    static constexpr std::uint32_t kChunkBits = 6, kChunkSize = 1u << kChunkBits, kChunkMask = kChunkSize - 1;
    Entry& At(std::uint32_t slot) noexcept { return chunks_[slot >> kChunkBits][slot & kChunkMask]; }
    const Entry& At(std::uint32_t slot) const noexcept { return chunks_[slot >> kChunkBits][slot & kChunkMask]; }
    Cold& ColdAt(std::uint32_t slot) noexcept { return coldChunks_[slot >> kChunkBits][slot & kChunkMask]; }
    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::vector<std::unique_ptr<Cold[]>> coldChunks_;
    std::uint32_t slots_ = 0;
    std::vector<std::uint32_t> free_;
    // Per slot; changes whenever the routine is filed, released, or stopped while it runs.
    std::vector<std::uint32_t> tickets_;
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    std::uint32_t fastRunning_ = kNoSlot;  // the slot a fast step is running
    bool framePass_ = false;               // TickFrame is walking frame_
    // Fast filings: they carry all their pass needs, so it steps them without reading the entry.
    std::vector<Listed> next_;            // stepped first at the Update tick, in filing order
    std::vector<Incoming> nextIncoming_;  // filed since the last pass, in filing order
    // Next frame with an owner check, predicates, operations and waits not yet anchored.
    std::vector<Listed> frame_;
    std::vector<Listed> end_;        // end of frame
    std::vector<Timer> gameTimers_;  // min-heaps on the deadline
    std::vector<Timer> realTimers_;
    std::vector<Listed> scratch_;  // the end-of-frame pass; filings during the frame pass
    std::vector<Timer> due_;
    std::size_t staleTimers_ = 0;  // heap items of routines that left the heap without a pop
    std::uint64_t timerOrder_ = 0;
    std::size_t live_ = 0;
    ErrorHandler onError_;
    bool ticking_ = false;
    bool ticked_ = false;
    RoutinePhase lastPhase_ = RoutinePhase::EndOfFrame;
    RoutineTime lastNow_;
};

}  // namespace Engine
