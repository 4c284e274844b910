#include "engine/async/routine_scheduler.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <variant>

namespace Engine {

RoutineScheduler::RoutineScheduler() : onError_(ReportToStderr) {}

RoutineScheduler::~RoutineScheduler() {
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        if (entries_[slot].state != State::Free) Release(static_cast<std::uint32_t>(slot));
    }
}

void RoutineScheduler::SetErrorHandler(ErrorHandler handler) {
    onError_ = handler ? std::move(handler) : ErrorHandler(ReportToStderr);
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner, OwnerAlive ownerAlive) {
    if (!routine || routine.Done()) {
        throw std::invalid_argument("RoutineScheduler::Start: the routine is empty or has finished");
    }
    const std::uint32_t slot = Allocate();
    Entry& entry = entries_[slot];
    entry.stack.push_back(routine.Release());
    entry.owner = owner;
    entry.alive = std::move(ownerAlive);
    const RoutineHandle handle{slot, entry.generation};
    // Outside a tick, only a start after the Update tick knows its frame; otherwise the next tick
    // anchors the first wait.
    const bool known = ticking_ || (ticked_ && lastPhase_ == RoutinePhase::Update);
    Advance(slot, known ? &lastNow_ : nullptr);
    if (IsRunning(handle)) (ticking_ ? started_ : listed_).push_back({slot, handle.generation});
    return handle;
}

bool RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return false;
    Entry& entry = entries_[handle.slot];
    if (entry.running) {
        entry.state = State::Stopping;  // released when its step returns
    } else {
        Release(handle.slot);
    }
    return true;
}

std::size_t RoutineScheduler::StopAll(const void* owner) {
    std::size_t stopped = 0;
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (entry.state == State::Live && entry.owner == owner) {
            stopped += Stop({static_cast<std::uint32_t>(slot), entry.generation}) ? 1 : 0;
        }
    }
    return stopped;
}

std::size_t RoutineScheduler::StopAll() {
    std::size_t stopped = 0;
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (entry.state == State::Live) stopped += Stop({static_cast<std::uint32_t>(slot), entry.generation}) ? 1 : 0;
    }
    return stopped;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const noexcept {
    if (handle.slot >= entries_.size()) return false;
    const Entry& entry = entries_[handle.slot];
    return entry.generation == handle.generation && entry.state == State::Live;
}

void RoutineScheduler::Tick(RoutinePhase phase, const RoutineTime& now) {
    if (ticking_) throw std::logic_error("RoutineScheduler::Tick: called from inside a tick");
    ticking_ = true;
    ticked_ = true;
    lastPhase_ = phase;
    lastNow_ = now;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        const Listed item = listed_[i];
        Entry& entry = entries_[item.slot];
        if (entry.generation != item.generation || entry.state != State::Live) continue;
        bool step = false;
        try {
            if (entry.alive && !entry.alive()) {
                Release(item.slot);
                continue;
            }
            step = Ready(entry, phase, now);
        } catch (...) {
            Release(item.slot);
            Report(std::current_exception());
            continue;
        }
        if (step) Advance(item.slot, &now);
        if (entry.generation == item.generation && entry.state == State::Live) listed_[kept++] = item;
    }
    listed_.resize(kept);
    listed_.insert(listed_.end(), started_.begin(), started_.end());
    started_.clear();
    ticking_ = false;
}

std::uint32_t RoutineScheduler::Allocate() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[slot].state = State::Live;
    ++live_;
    return slot;
}

void RoutineScheduler::Advance(std::uint32_t slot, const RoutineTime* now) {
    Entry& entry = entries_[slot];  // a deque keeps it in place while steps start routines
    entry.running = true;
    for (;;) {
        const Routine::Handle top = entry.stack.back();
        top.resume();
        if (entry.state != State::Live) break;  // stopped inside its own step
        auto& promise = top.promise();
        if (promise.error || top.done()) {
            std::exception_ptr error = std::exchange(promise.error, {});
            entry.stack.pop_back();
            top.destroy();
            if (entry.stack.empty()) {
                entry.running = false;
                Release(slot);
                if (error) Report(error);
                return;
            }
            entry.stack.back().promise().childError = error;  // the parent resumes at once
            continue;
        }
        if (auto* child = std::get_if<Routine>(&promise.current)) {
            const Routine::Handle nested = child->Release();
            promise.current.emplace<WaitNextFrame>();
            entry.stack.push_back(nested);  // the child takes its first step at once
            continue;
        }
        break;
    }
    entry.running = false;
    if (entry.state != State::Live) {
        Release(slot);
        return;
    }
    if (now) {
        Anchor(entry, *now);
    } else {
        entry.anchored = false;
    }
}

void RoutineScheduler::Anchor(Entry& entry, const RoutineTime& now) {
    const WaitInstruction& wait = entry.stack.back().promise().current;
    entry.anchored = true;
    entry.waitFrame = now.frame;
    if (const auto* seconds = std::get_if<WaitForSeconds>(&wait)) {
        entry.deadline = now.gameTime + seconds->seconds;
    } else if (const auto* real = std::get_if<WaitForSecondsRealtime>(&wait)) {
        entry.deadline = now.realTime + real->seconds;
    }
}

bool RoutineScheduler::Ready(Entry& entry, RoutinePhase phase, const RoutineTime& now) {
    const WaitInstruction& wait = entry.stack.back().promise().current;
    const bool endOfFrame = std::holds_alternative<WaitForEndOfFrame>(wait);
    if (phase == RoutinePhase::EndOfFrame || endOfFrame) return phase == RoutinePhase::EndOfFrame && endOfFrame;
    if (!entry.anchored) {
        Anchor(entry, now);
        return false;
    }
    if (now.frame <= entry.waitFrame) return false;
    if (std::holds_alternative<WaitForSeconds>(wait)) return now.gameTime >= entry.deadline;
    if (std::holds_alternative<WaitForSecondsRealtime>(wait)) return now.realTime >= entry.deadline;
    if (const auto* until = std::get_if<WaitUntil>(&wait)) return until->predicate();
    if (const auto* whileTrue = std::get_if<WaitWhile>(&wait)) return !whileTrue->predicate();
    if (const auto* operation = std::get_if<WaitOperation>(&wait)) return operation->operation->IsReady();
    return true;  // next frame
}

void RoutineScheduler::Release(std::uint32_t slot) {
    Entry& entry = entries_[slot];
    entry.state = State::Free;
    entry.running = false;
    --live_;
    while (!entry.stack.empty()) {  // innermost first; destructors may start or stop routines
        const Routine::Handle handle = entry.stack.back();
        entry.stack.pop_back();
        handle.destroy();
    }
    OwnerAlive alive = std::move(entry.alive);
    entry.alive = nullptr;
    entry.owner = nullptr;
    ++entry.generation;
    free_.push_back(slot);
}

void RoutineScheduler::Report(std::exception_ptr error) {
    try {
        onError_(error);
    } catch (...) {
        ReportToStderr(std::current_exception());
    }
}

}  // namespace Engine
