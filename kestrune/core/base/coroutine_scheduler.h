#pragma once
// CoroutineScheduler: the component that runs Enumerator routines, with handles, time-outs,
// owners, completion notices, nesting, events and an optional per-frame time budget. KesCoroutine
// and Coroutines are its two instances.
//
// Handles waiting for the next frame are kept in one flat list that a single engine routine of
// the component (the pump) walks at the engine's Update routine tick, stepping each enumerator
// directly, in filing order. A handle whose enumerator yields an engine wait (seconds, end of
// frame, predicate, operation, nested engine routine) is driven by an engine routine of its own
// for as long as it yields such waits, and steps where that wait resumes; its next plain yield
// files it at the end of the flat list. So among the next-frame handles of one component the
// order is their filing order; relative to other engine routines they all step at the pump's
// place in the engine's frame list.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "kestrune/core/base/coroutine_types.h"

namespace Kestrune {

class CoroutineScheduler : public Engine::Behaviour {
public:
    using CoroutineInfo = ::Kestrune::CoroutineInfo;
    using CoroutineList = ::Kestrune::CoroutineList;
    using CoroutineEvent = ::Kestrune::CoroutineEvent;
    using CoroutineNotify = ::Kestrune::CoroutineNotify;
    using ENotifyCause = ::Kestrune::ENotifyCause;
    using EExecuteState = ::Kestrune::EExecuteState;
    using ExecuteResult = ::Kestrune::ExecuteResult;

    static constexpr std::uint8_t MAX_DELAY_TIMES = 3;

    // Lists a new handle and runs its first step at once; a routine that ends in that step has
    // been notified and unlisted on return. timeOut in game seconds; <= 0 means none.
    // std::invalid_argument for an empty enumerator.
    CoroutineInfoPtr StartRoutine(Enumerator enumerator, CoroutineNotify notifyHandler = {},
                                  const void* sender = nullptr, double timeOut = 0);
    bool IsListed(const CoroutineInfo* info) const { return coroutineList.Exist(info); }
    // Requests a stop of every listed routine (of one sender) that has not ended.
    void StopRoutines() { coroutineList.Stop(); }
    void StopRoutines(const void* sender) { coroutineList.Stop(sender); }
    // fps <= 0 or maxCost <= 0 turns the budget off.
    void SetBudget(double fps, double maxCost);
    int Count() const { return coroutineList.count(); }
    const CoroutineList& List() const { return coroutineList; }

    // Drives a parked handle again. Ignored for a handle that has ended, is not listed here or
    // is already driven.
    void ResumeCoroutine(const CoroutineInfoPtr& info);

    double fpsGap() const { return fpsGap_; }
    double maxCost() const { return maxCost_; }
    bool executeAdj() const { return executeAdj_; }
    bool overTime() const { return overTime_; }

    // Real seconds since start-up as the budget reads them (default: the runtime's clock).
    void SetRealtimeSource(std::function<double()> source) { realtime_ = std::move(source); }
    // Seeds the source of the budget's random draws.
    void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    // For CoroutineInfo: a listed handle was asked to stop (the walk then checks every handle's
    // stop flag until a pass has begun with none asked).
    void NoteStop() { stopAsked_ = true; }
    // For CoroutineInfo: the game time of the last step of a handle at a slot of the walk.
    double StepTimeOf(const CoroutineInfo& info) const {
        const bool notYet = passing_ && static_cast<std::size_t>(info.walkSlot) >= walkPos_;
        return notYet ? previousPassTime_ : passTime_;
    }

protected:
    CoroutineScheduler() = default;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What a handle waits for after a step.
    enum class Next : std::uint8_t { Frame, Wait, Over };
    // A handle waiting for the next frame, with what its common step needs, so that the walk
    // reads only this array and the enumerator's frame.
    struct Filed {
        void* enumerator;  // the frame of its current enumerator
        CoroutineInfo* info;
        // The step takes the common path while the pass's time is <= gate: the handle's time-out
        // (+inf: none); -inf for a handle whose next step takes the checked path (filed from
        // outside the walk, deferred by the budget, or without an enumerator).
        double gate;
    };
    // A handle filed outside the pass, with the frame it was filed in.
    struct Incoming {
        Filed filed;
        std::uint64_t frame;
    };

    Engine::Routine Pump();
    Engine::Routine Wait(CoroutineInfoPtr info, Engine::WaitInstruction wait);
    void StepNextFrame();
    // One step as the driving loop takes it: stop, time-out and budget checks, then one MoveNext.
    Next StepHandle(CoroutineInfo& info, double now, std::optional<Engine::WaitInstruction>& wait);
    // After the enumerator's resume: a failure, its end, or what it yielded.
    Next AfterResume(CoroutineInfo& info, std::optional<Engine::WaitInstruction>& wait);
    Next Fail(CoroutineInfo& info, std::exception_ptr failure);
    bool Defer(CoroutineInfo& info);
    void Continue(const CoroutineInfoPtr& info, Next next, std::optional<Engine::WaitInstruction>& wait);
    void File(CoroutineInfo& info);
    // The entry of a handle that stays in the walk at `slot` after a checked step.
    Filed Refile(CoroutineInfo& info, std::size_t slot, double now);
    // Writes the step time of a handle of the walk into it and takes it off the walk's times.
    void Settle(CoroutineInfo& info) const;
    void EnsurePump();
    void ClearFiled();
    bool Halted() const { return !isActiveAndEnabled() || IsDestroyRequested(); }
    void SetStartTime(Engine::RoutineHandle handle);
    void Launch(const CoroutineInfoPtr& info, bool starting);
    void End(CoroutineInfo& info, ENotifyCause cause);
    double RealNow() const;

    CoroutineList coroutineList;
    std::vector<Filed> nextFrame_;    // walked by the pump
    std::vector<Incoming> incoming_;  // filed since the last pass, in filing order
    bool passing_ = false;
    bool stopAsked_ = false;
    std::size_t walkPos_ = 0;  // during a pass: slots below it have stepped in this pass
    double passTime_ = 0;      // the game time of the latest pass
    double previousPassTime_ = 0;
    Engine::RoutineHandle pump_;
    double elapsedTime_ = 0;
    double fpsGap_ = 0;
    double maxCost_ = 0;
    bool executeAdj_ = false;
    bool overTime_ = false;
    std::function<double()> realtime_;
    std::mt19937 random_{0x4B455343u};
};

}  // namespace Kestrune
