#pragma once
// Handles and bookkeeping of the routines run by KesCoroutine and Coroutines.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine_scheduler.h"
#include "engine/core/ref.h"
#include "kestrune/core/base/enumerator.h"

namespace Kestrune {

class CoroutineScheduler;
class CoroutineInfo;
using CoroutineInfoPtr = std::shared_ptr<CoroutineInfo>;

enum class ENotifyCause { None = 0, Ok = 1, TimeOut = 2, Break = 3, Error = 4 };
enum class EExecuteState { Break = 0, Continue = 1, Error = 2, Pending = 3 };

// Called once when a routine ends.
using CoroutineNotify = std::function<void(const CoroutineInfoPtr& info, ENotifyCause cause)>;

// The result of one step: what the driver waits for next (Continue) or the event (Pending).
struct ExecuteResult {
    std::optional<Engine::WaitInstruction> current;
    CoroutineEvent* event = nullptr;
    EExecuteState executeState = EExecuteState::Break;
};

// The handle of one routine.
class CoroutineInfo {
public:
    // Requests a stop unless the routine has ended; seen at the start of its next step.
    void Stop();

    // Game seconds since Start (0 once ended).
    double elapsedTime() const;
    // Game seconds since the last step (0 once ended).
    double PendingTime() const;
    bool IsRunning() const { return !ended && index >= 0; }
    // Parked on an event: listed, without a driving routine.
    bool IsParked() const { return IsRunning() && !driven; }

    Enumerator currentEnumerator;
    double timeout = 0;  // game time after which the routine times out, fixed at start; 0 = none
    bool stopped = false;
    bool ended = false;
    std::uint8_t delay = 0;
    int index = -1;
    std::vector<Enumerator> enumeratorStack;  // parents waiting for a nested routine, innermost last
    CoroutineNotify notifyHandler;
    double startTime = 0;
    const void* sender = nullptr;
    std::string errorMessage;  // empty unless a failure ended the routine

private:
    friend class CoroutineScheduler;
    friend class CoroutineEvent;
    Engine::RoutineHandle routine;  // the engine routine driving the handle
    // The game time of the last step. While walkSlot >= 0 the handle sits at that slot of its
    // owner's next-frame walk, whose pass times say when it stepped (the walk does not write here).
    double lastExecuteTime = 0;
    int walkSlot = -1;
    bool driven = false;
    Engine::Ref<CoroutineScheduler> owner;
};

// The listed routines: an array with swap-removal, growing in steps of 128, never shrinking.
class CoroutineList {
public:
    static constexpr int CAPACITY_DEFAULT_SIZE = 128;
    static constexpr int CAPACITY_ADD_SIZE = 128;

    CoroutineList() : coroutineInfos(CAPACITY_DEFAULT_SIZE) {}

    int capacity() const { return static_cast<int>(coroutineInfos.size()); }
    int count() const { return count_; }
    const CoroutineInfoPtr& At(int position) const { return coroutineInfos.at(static_cast<size_t>(position)); }

    void Add(const CoroutineInfoPtr& info);
    bool Exist(const CoroutineInfo* info) const;
    void Stop();
    void Stop(const void* sender);
    void Remove(CoroutineInfo& info);

private:
    void Grow();

    std::vector<CoroutineInfoPtr> coroutineInfos;
    int count_ = 0;
};

// Routines parked until someone continues them, oldest first.
class CoroutineEvent {
public:
    void Pending(const CoroutineInfoPtr& info) { pendingQueue.push_back(info); }
    void Continue() { Continue(1); }
    void Continue(int count);
    // Resumes as many as were queued when the call began.
    void ContinueAll() { Continue(static_cast<int>(pendingQueue.size())); }
    // Empties the queue; the routines it held are neither resumed nor notified. They stay
    // listed and can still be resumed with CoroutineScheduler::ResumeCoroutine.
    void Clear() { pendingQueue.clear(); }
    size_t PendingCount() const { return pendingQueue.size(); }

private:
    std::deque<CoroutineInfoPtr> pendingQueue;
};

}  // namespace Kestrune
