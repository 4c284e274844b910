#include "kestrune/core/base/coroutine_scheduler.h"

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
        info->driven = false;
        coroutineList.Remove(*info);
    }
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
    Engine::RoutineHandle handle;
    try {
        handle = StartCoroutine(Drive(info));
    } catch (...) {
        info->driven = false;
        if (starting) coroutineList.Remove(*info);
        throw;
    }
    if (!info->driven) return;
    info->routine = handle;
    // A start between frames belongs to the frame already run: the first wait counts from it.
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) {
        runtime->routines().SetStartTime(
            handle, {Engine::Time::time(), Engine::Time::realtimeSinceStartup(),
                     static_cast<std::uint64_t>(Engine::Time::frameCount())});
    }
}

Engine::Routine CoroutineScheduler::Drive(CoroutineInfoPtr info) {
    const ENotifyCause pendingCause = ENotifyCause::Break;
    for (;;) {
        if (info->stopped) {
            End(info, pendingCause);
            co_return;
        }
        if (info->timeout > 0 && Engine::Time::time() > info->timeout) {
            End(info, ENotifyCause::TimeOut);
            co_return;
        }
        if (executeAdj_ && !overTime_ && RealNow() - elapsedTime_ > maxCost_) overTime_ = true;
        if (overTime_) {
            const std::uint8_t d = info->delay;
            if (d >= MAX_DELAY_TIMES) {
                info->delay = 0;
            } else if (d == 0) {
                info->delay = 1;
                co_yield nullptr;
                continue;
            } else if (static_cast<int>(random_() % 4) > d) {
                ++info->delay;
                co_yield nullptr;
                continue;
            }
        }
        ExecuteResult result = Step(*info);
        switch (result.executeState) {
            case EExecuteState::Continue: {
                if (!result.current) {
                    co_yield nullptr;
                    continue;
                }
                // A wait the engine rejects, or a failing nested engine routine, ends the handle.
                std::exception_ptr failure;
                try {
                    co_yield std::move(*result.current);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (failure) {
                    Engine::Debug::LogException(failure);
                    info->errorMessage = Engine::DescribeException(failure);
                    End(info, ENotifyCause::Error);
                    co_return;
                }
                continue;
            }
            case EExecuteState::Pending:
                info->driven = false;
                result.event->Pending(info);
                co_return;
            case EExecuteState::Break:
                End(info, ENotifyCause::Ok);
                co_return;
            case EExecuteState::Error:
                End(info, ENotifyCause::Error);
                co_return;
        }
    }
}

ExecuteResult CoroutineScheduler::Step(CoroutineInfo& info) {
    info.lastExecuteTime = Engine::Time::time();
    if (!info.currentEnumerator) {
        if (info.enumeratorStack.empty()) return {};
        info.currentEnumerator = std::move(info.enumeratorStack.back());
        info.enumeratorStack.pop_back();
    }
    bool yielded = false;
    try {
        yielded = info.currentEnumerator.MoveNext();
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        Engine::Debug::LogException(failure);
        info.errorMessage = Engine::DescribeException(failure);
        info.currentEnumerator = Enumerator();
        info.enumeratorStack.clear();
        return {std::nullopt, nullptr, EExecuteState::Error};
    }
    if (!yielded) {
        info.currentEnumerator = Enumerator();
        if (info.enumeratorStack.empty()) return {};
        return {std::nullopt, nullptr, EExecuteState::Continue};
    }
    if (info.currentEnumerator.YieldedNothing()) return {std::nullopt, nullptr, EExecuteState::Continue};
    Yielded value = info.currentEnumerator.TakeCurrent();
    if (auto* event = std::get_if<CoroutineEvent*>(&value))
        return {std::nullopt, *event, EExecuteState::Pending};
    if (auto* wait = std::get_if<Engine::WaitInstruction>(&value))
        return {std::move(*wait), nullptr, EExecuteState::Continue};
    if (auto* nested = std::get_if<Enumerator>(&value)) {
        if (!*nested || nested->Done()) {
            const std::string message = "KesCoroutine: a routine yielded an empty or finished enumerator";
            Engine::Debug::LogError(message);
            info.errorMessage = message;
            info.currentEnumerator = Enumerator();
            info.enumeratorStack.clear();
            return {std::nullopt, nullptr, EExecuteState::Error};
        }
        info.enumeratorStack.push_back(std::move(info.currentEnumerator));
        info.currentEnumerator = std::move(*nested);
    }
    return {std::nullopt, nullptr, EExecuteState::Continue};
}

void CoroutineScheduler::End(const CoroutineInfoPtr& info, ENotifyCause cause) {
    info->ended = true;
    info->driven = false;
    if (info->notifyHandler) {
        try {
            info->notifyHandler(info, cause);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
    coroutineList.Remove(*info);
}

}  // namespace Kestrune
