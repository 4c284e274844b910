/*
 * Runs routines from Start to their end, resuming each when its current wait is over. Advance
 * steps a routine until it really waits, then File and Place put it in a timer heap, a frame list
 * or the end-of-frame list, which Tick walks. An Update tick serves game timers, real-time timers,
 * next-frame routines and then the other frame waits; the other phase serves the end list. Entries
 * are not searched out of these lists: each carries a ticket, and a changed ticket in tickets_
 * makes it stale. Handles use the slot's generation in the same way to detect reuse.
 */
#include "engine/async/routine_scheduler.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <variant>

namespace Engine {

RoutineScheduler::RoutineScheduler() : onError_(ReportToStderr) {}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t slot = 0; slot < slots_; ++slot) {
        if (At(slot).state != State::Free) Release(slot);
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
    Entry& entry = At(slot);
    // From here the scheduler owns the frame and must destroy it itself.
    entry.top = routine.Release();
    Cold& cold = ColdAt(slot);
    cold.owner = owner;
    cold.alive = std::move(ownerAlive);
    entry.hasAlive = static_cast<bool>(cold.alive);
    // Taken before the first step: if the routine ends in that step, Release raises the generation
    // and the caller gets a handle that is already not running.
    const RoutineHandle handle{slot, entry.generation};
    // Outside a tick, only a start after the Update tick knows its frame; otherwise the next tick
    // anchors the first wait (or SetStartTime does).
    const bool known = ticking_ || (ticked_ && lastPhase_ == RoutinePhase::Update);
    Advance(slot, known ? &lastNow_ : nullptr);
    return handle;
}

// Gives the first wait of a routine started outside a tick its real starting point. It has no
// effect on a wait that is already anchored, or when now is not of the last ticked frame (frame 0
// before the first tick).
void RoutineScheduler::SetStartTime(RoutineHandle handle, const RoutineTime& now) {
    if (ticking_ || !IsRunning(handle)) return;
    if (ticked_ ? now.frame != lastNow_.frame : now.frame != 0) return;
    Entry& entry = At(handle.slot);
    if (entry.running || entry.anchored || entry.where == Where::None) return;
    Anchor(entry, now);
    // An unanchored timed wait sits in the frame list; now that its deadline is known it moves to
    // a heap, and the new ticket makes the old list entry stale.
    if (entry.wait == Wait::GameTime || entry.wait == Wait::RealTime) Place(entry, handle.slot);
}

bool RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return false;
    Entry& entry = At(handle.slot);
    // A frame must not be destroyed while its body is executing. The fast pass in TickNext does
    // not set running, so fastRunning_ covers that case.
    if (entry.running || handle.slot == fastRunning_) {
        entry.state = State::Stopping;  // released when its step returns
        // The changed ticket makes TickNext leave its fast path and hand the slot to Advance,
        // which releases it.
        ++tickets_[handle.slot];
    } else {
        Release(handle.slot);
    }
    return true;
}

std::size_t RoutineScheduler::StopAll(const void* owner) {
    std::size_t stopped = 0;
    // The owner is only compared by address, never dereferenced. slots_ is read again on each turn
    // because destroying a frame may start routines.
    for (std::uint32_t slot = 0; slot < slots_; ++slot) {
        const Entry& entry = At(slot);
        if (entry.state == State::Live && ColdAt(slot).owner == owner) {
            stopped += Stop({slot, entry.generation}) ? 1 : 0;
        }
    }
    return stopped;
}

std::size_t RoutineScheduler::StopAll() {
    std::size_t stopped = 0;
    for (std::uint32_t slot = 0; slot < slots_; ++slot) {
        const Entry& entry = At(slot);
        if (entry.state == State::Live) stopped += Stop({slot, entry.generation}) ? 1 : 0;
    }
    return stopped;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const noexcept {
    if (handle.slot >= slots_) return false;
    const Entry& entry = At(handle.slot);
    return entry.generation == handle.generation && entry.state == State::Live;
}

void RoutineScheduler::Tick(RoutinePhase phase, const RoutineTime& now) {
    if (ticking_) throw std::logic_error("RoutineScheduler::Tick: called from inside a tick");
    ticking_ = true;
    ticked_ = true;
    lastPhase_ = phase;
    // Stored before any step, because a routine started during the tick anchors its first wait to
    // this time.
    lastNow_ = now;
    if (phase == RoutinePhase::Update) {
        // Stale timers may stay until they make up more than half of the heaps: with 70 stale, 130
        // timers are compacted (140 > 130) but 150 are not.
        if (staleTimers_ > 64 && staleTimers_ * 2 > gameTimers_.size() + realTimers_.size()) {
            Compact(gameTimers_);
            Compact(realTimers_);
            staleTimers_ = 0;
        }
        TickTimers(gameTimers_, now.gameTime, now);
        TickTimers(realTimers_, now.realTime, now);
        TickFrame(now);
    } else {
        TickEnd(now);
    }
    ticking_ = false;
}

bool RoutineScheduler::Current(std::uint32_t slot, std::uint32_t ticket) const noexcept {
    return tickets_[slot] == ticket && At(slot).state == State::Live;
}

bool RoutineScheduler::OwnerGone(std::uint32_t slot) {
    Cold& cold = ColdAt(slot);
    if (!cold.alive) return false;
    try {
        if (cold.alive()) return false;
    } catch (...) {
        // An owner check that throws counts as a missing owner. The slot is released before the
        // report, so the error handler already finds the routine stopped.
        Release(slot);
        Report(std::current_exception());
        return true;
    }
    Release(slot);
    return true;
}

void RoutineScheduler::Prefetch(const std::vector<Listed>& list, std::size_t i) const noexcept {
    // Routine frames are scattered: fetch a few ahead of the pass.
    constexpr std::size_t kFrameAhead = 16;
    if (i + kFrameAhead < list.size()) {
        const Listed& ahead = list[i + kFrameAhead];
        __builtin_prefetch(&At(ahead.slot));
    }
}

void RoutineScheduler::TickTimers(std::vector<Timer>& timers, double time, const RoutineTime& now) {
    due_.clear();
    // All due timers leave the heap before any routine runs, so a routine that waits again for
    // zero seconds cannot keep this loop going.
    while (!timers.empty() && timers.front().deadline <= time) {
        std::pop_heap(timers.begin(), timers.end(), TimerLater{});
        due_.push_back(timers.back());
        timers.pop_back();
    }
    for (std::size_t i = 0; i < due_.size(); ++i) {
        const Timer timer = due_[i];
        if (!Current(timer.slot, timer.ticket)) {
            // Unfile counted this timer as stale when its routine was stopped or filed elsewhere;
            // it has now left the heap.
            if (staleTimers_ > 0) --staleTimers_;
            continue;
        }
        Entry& entry = At(timer.slot);
        if (now.frame <= entry.waitFrame) {  // filed in this frame: not before the next one
            // The ticket is unchanged, so the timer goes back as the same filing, with the same
            // deadline.
            PushTimer(timers, entry, timer.slot);
            continue;
        }
        // The timer is no longer in a heap; without this, Unfile would count it as stale on the
        // next filing or release.
        entry.where = Where::None;
        if (entry.hasAlive && OwnerGone(timer.slot)) continue;
        Advance(timer.slot, &now);
    }
    due_.clear();
}

void RoutineScheduler::TickNext(const RoutineTime& now) {
    // Fast filings of earlier frames join the pass; those of this frame (and of the pass) wait.
    std::size_t joining = 0;
    // Filings are in frame order, so the joining ones form a prefix: in frame 8, filings of frames
    // 7, 7 and 8 let two join and leave the third.
    while (joining < nextIncoming_.size() && nextIncoming_[joining].frame < now.frame)
        next_.push_back(nextIncoming_[joining++].listed);
    nextIncoming_.erase(nextIncoming_.begin(), nextIncoming_.begin() + static_cast<std::ptrdiff_t>(joining));
    std::size_t kept = 0;
    const std::size_t count = next_.size();
    for (std::size_t i = 0; i < count; ++i) {
        constexpr std::size_t kFrameAhead = 16;  // routine frames are scattered
        if (i + kFrameAhead < count) __builtin_prefetch(next_[i + kFrameAhead].top.address());
        const Listed item = next_[i];
        if (tickets_[item.slot] != item.ticket) continue;
        // The common case, kept tight: a routine that yields the next frame again stays filed.
        fastRunning_ = item.slot;
        // Resumed without an owner check, which is why Place sends only routines without one to
        // this list.
        item.top.resume();
        fastRunning_ = kNoSlot;
        if (tickets_[item.slot] == item.ticket && !item.top.done()) [[likely]] {
            const auto& promise = item.top.promise();
            if (!promise.error && promise.current.index() == kNextFrameIndex) [[likely]] {
                next_[kept++] = item;
                continue;
            }
        }
        At(item.slot).where = Where::None;
        // The body has already taken its step, so Advance is told to skip its first resume and
        // only deal with the outcome: an end, a failure, a stop or another kind of wait.
        Advance(item.slot, &now, true);
    }
    next_.resize(kept);
}

void RoutineScheduler::TickFrame(const RoutineTime& now) {
    TickNext(now);
    // The list is walked and compacted in place; routines filed during the pass go to scratch_
    // and join the list after it, so they wait for the next pass.
    framePass_ = true;
    std::size_t kept = 0;
    const auto keep = [&](const Listed& item) { frame_[kept++] = item; };
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        Prefetch(frame_, i);
        const Listed item = frame_[i];
        if (!Current(item.slot, item.ticket)) continue;
        if (At(item.slot).hasAlive && OwnerGone(item.slot)) continue;
        Entry& entry = At(item.slot);
        // The start frame was unknown, so the wait begins now: a next-frame wait anchored in frame
        // 11 resumes in frame 12, and a timed one gets its deadline and moves to a heap.
        if (!entry.anchored) {
            Anchor(entry, now);
            if (entry.wait == Wait::GameTime || entry.wait == Wait::RealTime) {
                Place(entry, item.slot);
            } else {
                keep(item);
            }
            continue;
        }
        // A predicate or operation filed in frame 10 is therefore first tested in frame 11, even
        // if it would be ready at once.
        bool ready = now.frame > entry.waitFrame;
        if (ready && entry.wait == Wait::Poll) {
            try {
                const WaitInstruction& wait = entry.top.promise().current;
                if (const auto* until = std::get_if<WaitUntil>(&wait)) {
                    ready = until->predicate();
                } else if (const auto* whileTrue = std::get_if<WaitWhile>(&wait)) {
                    ready = !whileTrue->predicate();
                } else {
                    ready = std::get<WaitOperation>(wait).operation->IsReady();
                }
            } catch (...) {
                // A throwing predicate ends the routine; the exception goes to the error handler
                // and not into the body.
                Release(item.slot);
                Report(std::current_exception());
                continue;
            }
            if (!Current(item.slot, item.ticket)) continue;  // the predicate stopped it
        }
        if (!ready) {
            keep(item);
            continue;
        }
        entry.where = Where::None;
        Advance(item.slot, &now);
    }
    frame_.resize(kept);
    framePass_ = false;
    frame_.insert(frame_.end(), scratch_.begin(), scratch_.end());
    scratch_.clear();
}

void RoutineScheduler::TickEnd(const RoutineTime& now) {
    // Routines that wait for the end of frame again during this pass go to the emptied end_, and
    // so run at the next end tick.
    scratch_.swap(end_);
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        Prefetch(scratch_, i);
        const Listed item = scratch_[i];
        if (!Current(item.slot, item.ticket)) continue;
        if (At(item.slot).hasAlive && OwnerGone(item.slot)) continue;
        At(item.slot).where = Where::None;
        Advance(item.slot, &now);
    }
    scratch_.clear();
}

std::uint32_t RoutineScheduler::Allocate() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = slots_++;
        // Tickets are not reset when a slot is reused. They keep rising, so list entries left by
        // an earlier routine cannot match the new one.
        tickets_.push_back(0);
        if ((slot & kChunkMask) == 0) {
            chunks_.push_back(std::make_unique<Entry[]>(kChunkSize));
            coldChunks_.push_back(std::make_unique<Cold[]>(kChunkSize));
        }
    }
    At(slot).state = State::Live;
    ++live_;
    return slot;
}

// Steps the innermost routine until it yields a real wait. Nested routines are handled in the loop
// with a parents stack instead of by recursion, so entering a child or returning to its parent
// costs no frame of delay. A null now means that the current frame is not known.
void RoutineScheduler::Advance(std::uint32_t slot, const RoutineTime* now, bool resumed) {
    Entry& entry = At(slot);  // chunks keep it in place while steps start routines
    entry.running = true;
    for (;;) {
        const Routine::Handle top = entry.top;
        if (!std::exchange(resumed, false)) top.resume();
        if (entry.state != State::Live) break;  // stopped inside its own step
        auto& promise = top.promise();
        if (promise.error || top.done()) {
            std::exception_ptr error = std::exchange(promise.error, {});
            // Cleared before the destroy, so the entry never holds a handle to a dead frame.
            entry.top = {};
            top.destroy();
            Cold& cold = ColdAt(slot);
            if (cold.parents.empty()) {
                entry.running = false;
                // Released before the report, so the error handler finds the routine ended.
                Release(slot);
                if (error) Report(error);
                return;
            }
            entry.top = cold.parents.back();
            cold.parents.pop_back();
            // Null after a normal end. Otherwise the parent's co_yield rethrows it, and if the
            // parent does not catch it, the next turn passes it up one more level.
            entry.top.promise().childError = error;  // the parent resumes at once
            continue;
        }
        if (auto* child = std::get_if<Routine>(&promise.current)) {
            // The handle is taken out first, because emplace destroys the Routine held in current
            // and would destroy the child's frame with it.
            const Routine::Handle nested = child->Release();
            promise.current.emplace<WaitNextFrame>();
            ColdAt(slot).parents.push_back(top);
            entry.top = nested;  // the child takes its first step at once
            continue;
        }
        break;
    }
    entry.running = false;
    if (entry.state != State::Live) {
        Release(slot);
        return;
    }
    File(entry, slot, now);
}

void RoutineScheduler::File(Entry& entry, std::uint32_t slot, const RoutineTime* now) {
    const WaitInstruction& wait = entry.top.promise().current;
    if (std::holds_alternative<WaitNextFrame>(wait)) {
        entry.wait = Wait::NextFrame;
    } else if (std::holds_alternative<WaitForSeconds>(wait)) {
        entry.wait = Wait::GameTime;
    } else if (std::holds_alternative<WaitForSecondsRealtime>(wait)) {
        entry.wait = Wait::RealTime;
    } else if (std::holds_alternative<WaitForEndOfFrame>(wait)) {
        entry.wait = Wait::EndOfFrame;
    } else {
        entry.wait = Wait::Poll;
    }
    if (now) {
        Anchor(entry, *now);
    } else {
        entry.anchored = false;
    }
    Place(entry, slot);
}

void RoutineScheduler::Anchor(Entry& entry, const RoutineTime& now) {
    entry.anchored = true;
    entry.waitFrame = now.frame;
    if (entry.wait == Wait::GameTime) {
        // Counted from the time of filing, not from the previous deadline: a wait of 2 seconds
        // filed at gameTime 5 is due at 7.
        entry.deadline = now.gameTime + std::get<WaitForSeconds>(entry.top.promise().current).seconds;
    } else if (entry.wait == Wait::RealTime) {
        entry.deadline = now.realTime + std::get<WaitForSecondsRealtime>(entry.top.promise().current).seconds;
    }
}

void RoutineScheduler::Place(Entry& entry, std::uint32_t slot) {
    Unfile(entry);
    // The new ticket cancels whatever entry an earlier filing left in a list.
    const std::uint32_t ticket = ++tickets_[slot];
    if (entry.wait == Wait::EndOfFrame) {
        end_.push_back({entry.top, slot, ticket});
        entry.where = Where::End;
    } else if (entry.anchored && entry.wait == Wait::GameTime) {
        PushTimer(gameTimers_, entry, slot);
    } else if (entry.anchored && entry.wait == Wait::RealTime) {
        PushTimer(realTimers_, entry, slot);
    } else {
        // Only the plainest wait takes the fast list: its frame is known and there is no owner to
        // check. Timed waits not yet anchored fall through to the frame list until TickFrame
        // anchors them.
        if (entry.anchored && entry.wait == Wait::NextFrame && !entry.hasAlive) {
            nextIncoming_.push_back({{entry.top, slot, ticket}, entry.waitFrame});
        } else {
            (framePass_ ? scratch_ : frame_).push_back({entry.top, slot, ticket});
        }
        entry.where = Where::Frame;
    }
}

void RoutineScheduler::Unfile(Entry& entry) {
    // Only heap entries are counted, since they can linger until their deadline; the frame and end
    // lists drop stale ones on their next pass.
    if (entry.where == Where::GameTimers || entry.where == Where::RealTimers) ++staleTimers_;
    entry.where = Where::None;
}

void RoutineScheduler::PushTimer(std::vector<Timer>& timers, Entry& entry, std::uint32_t slot) {
    // Uses the slot's current ticket, so Place must raise it before calling here.
    timers.push_back({entry.deadline, timerOrder_++, slot, tickets_[slot]});
    std::push_heap(timers.begin(), timers.end(), TimerLater{});
    entry.where = &timers == &gameTimers_ ? Where::GameTimers : Where::RealTimers;
}

void RoutineScheduler::Compact(std::vector<Timer>& timers) {
    std::erase_if(timers, [this](const Timer& timer) { return !Current(timer.slot, timer.ticket); });
    // Erasing from the middle breaks the heap order, so it is rebuilt.
    std::make_heap(timers.begin(), timers.end(), TimerLater{});
}

// Ends a routine and frees its slot. The ticket and state change before any frame is destroyed, so
// destructors that call Stop on this handle find it not running and cannot release it twice.
void RoutineScheduler::Release(std::uint32_t slot) {
    Entry& entry = At(slot);
    Unfile(entry);
    ++tickets_[slot];
    entry.state = State::Free;
    entry.running = false;
    --live_;
    // Innermost first; destructors may start or stop routines.
    if (const Routine::Handle top = std::exchange(entry.top, {})) top.destroy();
    Cold& cold = ColdAt(slot);
    while (!cold.parents.empty()) {
        // Popped before the destroy, so the stack never holds a dead handle.
        const Routine::Handle handle = cold.parents.back();
        cold.parents.pop_back();
        handle.destroy();
    }
    // Held in a local so that whatever the callback captured is destroyed last, once the slot is
    // fully reset.
    OwnerAlive alive = std::move(cold.alive);
    cold.alive = nullptr;
    cold.owner = nullptr;
    entry.hasAlive = false;
    ++entry.generation;
    // The slot is offered again only after its frames are gone, so a routine started by one of
    // their destructors cannot land in it.
    free_.push_back(slot);
}

void RoutineScheduler::Report(std::exception_ptr error) {
    try {
        onError_(error);
    } catch (...) {
        // A failure of the handler itself is printed instead, so it cannot leave Tick with
        // ticking_ still set.
        ReportToStderr(std::current_exception());
    }
}

}  // namespace Engine
