#pragma once
// CoroutineScheduler: the component that runs Enumerator routines on the engine's routine
// scheduler, with handles, time-outs, owners, completion notices, nesting, events and an
// optional per-frame time budget. KesCoroutine and Coroutines are its two instances.
#include <cstdint>
#include <functional>
#include <random>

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

protected:
    CoroutineScheduler() = default;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine Drive(CoroutineInfoPtr info);
    ExecuteResult Step(CoroutineInfo& info);
    void Launch(const CoroutineInfoPtr& info, bool starting);
    void End(const CoroutineInfoPtr& info, ENotifyCause cause);
    double RealNow() const;

    CoroutineList coroutineList;
    double elapsedTime_ = 0;
    double fpsGap_ = 0;
    double maxCost_ = 0;
    bool executeAdj_ = false;
    bool overTime_ = false;
    std::function<double()> realtime_;
    std::mt19937 random_{0x4B455343u};
};

}  // namespace Kestrune
