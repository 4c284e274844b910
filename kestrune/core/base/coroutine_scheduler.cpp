#include "kestrune/core/base/coroutine_scheduler.h"

#include <limits>
#include <stdexcept>

#include "engine/async/error_handler.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace Kestrune {
void CoroutineScheduler::Awake() { elapsedTime_ = RealNow(); }

void CoroutineScheduler::Update() {
    elapsedTime_ = RealNow();
    overTime_ = false;
    executeAdj_ = fpsGap_ > 0 && Engine::Time::unscaledDeltaTime() > fpsGap_;
}

void CoroutineScheduler::OnDestroy() {
    // The engine drops the driving routines with the component; the handles read as not running.
    for (int i = coroutineList.count() - 1; i >= 0; --i) {
        CoroutineInfoPtr info = coroutineList.At(i);
        Settle(*info);
        info->driven = false;
        coroutineList.Remove(*info);
    }
    if (!passing_) ClearFiled();  // a pass that runs stops at the end of the current step
}

double CoroutineScheduler::RealNow() const {
    if (realtime_) return realtime_();
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    return runtime ? runtime->clock().Now() : 0;
}

void CoroutineScheduler::SetBudget(double fps, double maxCost) {
    if (fps <= 0 || maxCost <= 0) {
        fpsGap_ = 0;
        maxCost_ = 0;
    } else {
        fpsGap_ = 1 / fps;
        maxCost_ = maxCost;
    }
}

CoroutineInfoPtr CoroutineScheduler::StartRoutine(Enumerator enumerator, CoroutineNotify notifyHandler,
                                                  const void* sender, double timeOut) {
    if (!enumerator || enumerator.Done()) throw std::invalid_argument("KesCoroutine.Start: empty or finished enumerator");
    auto info = std::make_shared<CoroutineInfo>();
    info->currentEnumerator = std::move(enumerator);
    info->notifyHandler = std::move(notifyHandler);
    info->sender = sender;
    info->startTime = Engine::Time::time();
    info->timeout = timeOut > 0 ? info->startTime + timeOut : 0;
    info->owner = this;
    coroutineList.Add(info);
    Launch(info, true);
    return info;
}

void CoroutineScheduler::ResumeCoroutine(const CoroutineInfoPtr& info) {
    if (!info || info->ended || info->driven || !coroutineList.Exist(info.get())) return;
    Launch(info, false);
}

void CoroutineScheduler::Launch(const CoroutineInfoPtr& info, bool starting) {
    info->driven = true;  // before the first step, which may park or end the handle
    try {
        EnsurePump();
    } catch (...) {
        info->driven = false;
        if (starting) coroutineList.Remove(*info);
        throw;
    }
    std::optional<Engine::WaitInstruction> wait;
    const Next next = StepHandle(*info, Engine::Time::time(), wait);
    Continue(info, next, wait);
}

void CoroutineScheduler::EnsurePump() {
    if (passing_ || Engine::Runtime::Current().routines().IsRunning(pump_)) return;
    ClearFiled();  // the handles of a pump the engine stopped went with it
    pump_ = StartCoroutine(Pump());
    SetStartTime(pump_);
}

void CoroutineScheduler::ClearFiled() {
    for (int i = 0; i < coroutineList.count(); ++i) Settle(*coroutineList.At(i));
    nextFrame_.clear();
    incoming_.clear();
}

void CoroutineScheduler::SetStartTime(Engine::RoutineHandle handle) {
    // A start between frames belongs to the frame already run: the first wait counts from it.
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) {
        runtime->routines().SetStartTime(handle, {Engine::Time::time(), Engine::Time::realtimeSinceStartup(),
                                                  static_cast<std::uint64_t>(Engine::Time::frameCount())});
    }
}

void CoroutineScheduler::Continue(const CoroutineInfoPtr& info, Next next,
                                  std::optional<Engine::WaitInstruction>& wait) {
    // A step that disabled or destroyed the component stopped its routines: the handle goes too.
    if (next == Next::Over || Halted()) return;
    if (next == Next::Frame) {
        File(*info);
        return;
    }
    // The waiting routine takes its first step at once and may end the handle: hold it here.
    const CoroutineInfoPtr held = info;
    const Engine::RoutineHandle routine = StartCoroutine(Wait(held, std::move(*wait)));
    if (held->ended) return;
    held->routine = routine;
    SetStartTime(routine);
}

namespace {
constexpr double kNoTimeOut = std::numeric_limits<double>::infinity();
constexpr double kChecked = -std::numeric_limits<double>::infinity();
}  // namespace

void CoroutineScheduler::File(CoroutineInfo& info) {
    info.routine = pump_;
    incoming_.push_back({{info.currentEnumerator.Address(), &info, kChecked},
                         static_cast<std::uint64_t>(Engine::Time::frameCount())});
}

CoroutineScheduler::Filed CoroutineScheduler::Refile(CoroutineInfo& info, std::size_t slot, double now) {
    Filed filed{info.currentEnumerator.Address(), &info, kChecked};
    // A handle that stepped now (not deferred) takes the walk's times from here on.
    if (filed.enumerator && info.lastExecuteTime == now) {
        filed.gate = info.timeout > 0 ? info.timeout : kNoTimeOut;
        info.walkSlot = static_cast<int>(slot);
    }
    return filed;
}

void CoroutineScheduler::Settle(CoroutineInfo& info) const {
    if (info.walkSlot < 0) return;
    info.lastExecuteTime = StepTimeOf(info);
    info.walkSlot = -1;
}

Engine::Routine CoroutineScheduler::Pump() {
    for (;;) {
        co_yield nullptr;
        StepNextFrame();
    }
}

void CoroutineScheduler::StepNextFrame() {
    const auto frame = static_cast<std::uint64_t>(Engine::Time::frameCount());
    const double now = Engine::Time::time();
    // Filings of earlier frames join the pass; those of this frame (and of the pass) wait.
    std::size_t joining = 0;
    while (joining < incoming_.size() && incoming_[joining].frame < frame)
        nextFrame_.push_back(incoming_[joining++].filed);
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(joining));
    previousPassTime_ = passTime_;
    passTime_ = now;
    walkPos_ = 0;
    // Checks that hold for the whole pass: the budget, and whether any stop was asked since the
    // last pass began (one asked during the pass is seen from the next step on).
    const bool budget = executeAdj_;
    bool checkStops = stopAsked_;
    stopAsked_ = false;
    passing_ = true;
    std::size_t kept = 0;
    const std::size_t count = nextFrame_.size();
    std::optional<Engine::WaitInstruction> wait;
    Filed* const filed = nextFrame_.data();  // the walk adds nothing to this array
    for (std::size_t i = 0; i < count; ++i) {
        // Fetch a few frames ahead; a small frame is one line (see AllocateFrame).
        constexpr std::size_t kAhead = 16;
        if (i + kAhead < count) {
            if (const void* ahead = filed[i + kAhead].enumerator) __builtin_prefetch(ahead);
        }
        void* const frame = filed[i].enumerator;
        walkPos_ = i + 1;
        checkStops |= stopAsked_;
        // The common step touches only this entry and the frame: no stop asked, no budget, not
        // timed out, the enumerator yields nothing again and stays filed at its slot.
        Next next;
        if (!budget && !checkStops && now <= filed[i].gate && !Enumerator::FrameDone(frame)) [[likely]] {
            if (Enumerator::ResumeFrame(frame)) [[likely]] {
                if (!Halted()) [[likely]] {
                    if (kept != i) {
                        filed[kept] = filed[i];
                        filed[kept].info->walkSlot = static_cast<int>(kept);
                    }
                    ++kept;
                    continue;
                }
                next = Next::Frame;
            } else {
                Settle(*filed[i].info);
                next = AfterResume(*filed[i].info, wait);
            }
        } else {
            Settle(*filed[i].info);
            next = StepHandle(*filed[i].info, now, wait);
        }
        if (Halted()) [[unlikely]] {
            ClearFiled();  // while the pass's times still tell stepped slots from the others
            passing_ = false;
            return;
        }
        CoroutineInfo& info = *filed[i].info;
        if (next == Next::Frame) {
            filed[kept] = Refile(info, kept, now);
            ++kept;
        } else if (next == Next::Wait) {
            Continue(coroutineList.At(info.index), next, wait);
            wait.reset();
        }
    }
    nextFrame_.resize(kept);
    passing_ = false;
}

Engine::Routine CoroutineScheduler::Wait(CoroutineInfoPtr info, Engine::WaitInstruction wait) {
    for (;;) {
        // A wait the engine rejects, or a failing nested engine routine, ends the handle.
        std::exception_ptr failure;
        try {
            co_yield std::move(wait);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Engine::Debug::LogException(failure);
            info->errorMessage = Engine::DescribeException(failure);
            End(*info, ENotifyCause::Error);
            co_return;
        }
        std::optional<Engine::WaitInstruction> next;
        switch (StepHandle(*info, Engine::Time::time(), next)) {
            case Next::Wait:
                wait = std::move(*next);
                continue;
            case Next::Frame:
                if (!Halted()) File(*info);
                co_return;
            case Next::Over:
                co_return;
        }
    }
}

CoroutineScheduler::Next CoroutineScheduler::StepHandle(CoroutineInfo& info, double now,
                                                        std::optional<Engine::WaitInstruction>& wait) {
    if (info.stopped) {
        End(info, ENotifyCause::Break);
        return Next::Over;
    }
    if (info.timeout > 0 && now > info.timeout) {
        End(info, ENotifyCause::TimeOut);
        return Next::Over;
    }
    if (executeAdj_ && Defer(info)) return Next::Frame;
    info.lastExecuteTime = now;
    Enumerator& enumerator = info.currentEnumerator;
    if (!enumerator) {
        if (info.enumeratorStack.empty()) {
            End(info, ENotifyCause::Ok);
            return Next::Over;
        }
        // The parent of a nested routine that finished resumes now.
        enumerator = std::move(info.enumeratorStack.back());
        info.enumeratorStack.pop_back();
    }
    try {
        if (!enumerator.MoveNext()) return AfterResume(info, wait);
    } catch (...) {
        return Fail(info, std::current_exception());
    }
    return enumerator.YieldedNothing() ? Next::Frame : AfterResume(info, wait);
}

CoroutineScheduler::Next CoroutineScheduler::AfterResume(CoroutineInfo& info,
                                                         std::optional<Engine::WaitInstruction>& wait) {
    Enumerator& enumerator = info.currentEnumerator;
    if (std::exception_ptr failure = enumerator.TakeFailure()) return Fail(info, std::move(failure));
    if (enumerator.Done()) {
        // A nested routine's end hands back to its parent in the next frame.
        enumerator = Enumerator();
        if (!info.enumeratorStack.empty()) return Next::Frame;
        End(info, ENotifyCause::Ok);
        return Next::Over;
    }
    if (enumerator.YieldedNothing()) return Next::Frame;
    Yielded value = enumerator.TakeCurrent();
    if (auto* event = std::get_if<CoroutineEvent*>(&value)) {
        info.driven = false;
        (*event)->Pending(coroutineList.At(info.index));
        return Next::Over;
    }
    if (auto* instruction = std::get_if<Engine::WaitInstruction>(&value)) {
        wait.emplace(std::move(*instruction));
        return Next::Wait;
    }
    if (auto* nested = std::get_if<Enumerator>(&value)) {
        if (!*nested || nested->Done()) {
            const std::string message = "KesCoroutine: a routine yielded an empty or finished enumerator";
            Engine::Debug::LogError(message);
            info.errorMessage = message;
            info.currentEnumerator = Enumerator();
            info.enumeratorStack.clear();
            End(info, ENotifyCause::Error);
            return Next::Over;
        }
        info.enumeratorStack.push_back(std::move(info.currentEnumerator));
        info.currentEnumerator = std::move(*nested);
    }
    return Next::Frame;  // a nested routine takes its first step in the next frame
}

CoroutineScheduler::Next CoroutineScheduler::Fail(CoroutineInfo& info, std::exception_ptr failure) {
    Engine::Debug::LogException(failure);
    info.errorMessage = Engine::DescribeException(failure);
    info.currentEnumerator = Enumerator();
    info.enumeratorStack.clear();
    End(info, ENotifyCause::Error);
    return Next::Over;
}

bool CoroutineScheduler::Defer(CoroutineInfo& info) {
    if (!overTime_ && RealNow() - elapsedTime_ > maxCost_) overTime_ = true;
    if (!overTime_) return false;
    const std::uint8_t d = info.delay;
    if (d >= MAX_DELAY_TIMES) {
        info.delay = 0;
        return false;
    }
    if (d == 0) {
        info.delay = 1;
        return true;
    }
    if (static_cast<int>(random_() % 4) > d) {
        ++info.delay;
        return true;
    }
    return false;
}

void CoroutineScheduler::End(CoroutineInfo& info, ENotifyCause cause) {
    info.ended = true;
    info.driven = false;
    if (!coroutineList.Exist(&info)) return;                     // dropped with the component: no notice
    const CoroutineInfoPtr self = coroutineList.At(info.index);  // the list may hold the last reference
    if (self->notifyHandler) {
        try {
            self->notifyHandler(self, cause);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
    coroutineList.Remove(*self);
}

}  // namespace Kestrune
