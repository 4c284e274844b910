#pragma once
// RoutineScheduler: runs Engine::Routine instances on the main thread. The frame loop calls
// Tick(RoutinePhase::Update, now) after Update and Tick(RoutinePhase::EndOfFrame, now) after
// rendering. Not thread-safe: every call belongs to the main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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

    // Ends the routine (its frames are destroyed; if it is running, once its step returns).
    // Returns false when the handle does not name a running routine.
    bool Stop(RoutineHandle handle);
    // Stops every routine started with this owner; returns how many.
    std::size_t StopAll(const void* owner);
    // Stops every routine; returns how many.
    std::size_t StopAll();

    bool IsRunning(RoutineHandle handle) const noexcept;
    std::size_t Count() const noexcept { return live_; }

    // Resumes the routines whose wait ends in this phase. Routines started during a tick are not
    // stepped by it. std::logic_error when called from inside a tick.
    void Tick(RoutinePhase phase, const RoutineTime& now);

    // Receives the failure of a routine (which then ends). Default: ReportToStderr.
    void SetErrorHandler(ErrorHandler handler);

private:
    enum class State : std::uint8_t { Free, Live, Stopping };

    struct Entry {
        std::vector<Routine::Handle> stack;  // outermost first; the last one is stepped
        const void* owner = nullptr;
        OwnerAlive alive;
        std::uint32_t generation = 0;
        State state = State::Free;
        bool running = false;
        bool anchored = false;  // the wait below is measured from a known frame
        std::uint64_t waitFrame = 0;
        double deadline = 0;
    };

    struct Listed {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    std::uint32_t Allocate();
    void Advance(std::uint32_t slot, const RoutineTime* now);
    void Anchor(Entry& entry, const RoutineTime& now);
    bool Ready(Entry& entry, RoutinePhase phase, const RoutineTime& now);
    void Release(std::uint32_t slot);
    void Report(std::exception_ptr error);

    std::deque<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<Listed> listed_;
    std::vector<Listed> started_;  // started during the current tick
    std::size_t live_ = 0;
    ErrorHandler onError_;
    bool ticking_ = false;
    bool ticked_ = false;
    RoutinePhase lastPhase_ = RoutinePhase::EndOfFrame;
    RoutineTime lastNow_;
};

}  // namespace Engine
