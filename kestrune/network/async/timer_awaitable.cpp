/*
 * Turns a repeating timer into something a coroutine can await. Each expiry calls Tick, which
 * wakes the waiter parked by NextTickAsync or, with none there, sets ticked_ for the next call.
 * Stop ends the waiting with false through the same Tick. Call Stop before Dispose, since Dispose
 * wakes no waiter and Stop throws after it.
 */
#include "kestrune/network/async/timer_awaitable.h"

#include <asio/async_result.hpp>
#include <asio/use_awaitable.hpp>

#include "kestrune/network/async/errors.h"

namespace Tidewire::Internal {

std::shared_ptr<TimerAwaitable> TimerAwaitable::Create(asio::any_io_executor pool, Duration dueTime, Duration period) {
    return std::make_shared<TimerAwaitable>(std::move(pool), dueTime, period);
}

TimerAwaitable::TimerAwaitable(asio::any_io_executor pool, Duration dueTime, Duration period)
    : pool_(std::move(pool)), dueTime_(dueTime), period_(period) {}

void TimerAwaitable::Start() {
    std::lock_guard lock(syncRoot_);
    if (timer_ || isDisposed_) return;
    timer_ = std::make_unique<asio::steady_timer>(pool_);
    Schedule(std::chrono::steady_clock::now() + dueTime_);
}

void TimerAwaitable::Schedule(std::chrono::steady_clock::time_point at) {
    timer_->expires_at(at);
    std::weak_ptr<TimerAwaitable> weak = weak_from_this();
    timer_->async_wait([weak, at](const std::error_code& ec) {
        if (ec) return;
        auto self = weak.lock();
        if (!self) return;
        self->Tick();
        // Declared after self, so the lock is released before what may be the last reference goes.
        std::lock_guard lock(self->syncRoot_);
        // Counts from the planned time, not from now, so late callbacks add no drift. Dispose may
        // have run during Tick, hence the test.
        if (self->timer_ && !self->isDisposed_) self->Schedule(at + self->period_);
    });
}

void TimerAwaitable::Tick() {
    Kestrune::Network::Async::Completion<> waiter;
    {
        std::lock_guard lock(syncRoot_);
        if (callback_) {
            waiter = std::move(callback_);
        } else {
            ticked_ = true;
        }
    }
    if (waiter) waiter();
}

void TimerAwaitable::Stop() {
    {
        std::lock_guard lock(syncRoot_);
        if (isDisposed_) throw Kestrune::Network::ObjectDisposedError("Tidewire.Internal.TimerAwaitable");
        // Cleared before Tick, as the woken waiter reads it for its result.
        running_ = false;
    }
    Tick();
}

void TimerAwaitable::Dispose() {
    std::lock_guard lock(syncRoot_);
    isDisposed_ = true;
    if (timer_) {
        timer_->cancel();
        // The pending wait holds no reference to the timer object; it ends with operation_aborted.
        timer_.reset();
    }
}

bool TimerAwaitable::IsRunning() const {
    std::lock_guard lock(syncRoot_);
    return running_;
}

asio::awaitable<bool> TimerAwaitable::NextTickAsync() {
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
        [this](auto handler) {
            std::unique_lock lock(syncRoot_);
            Kestrune::Network::Async::Completion<> completion(std::move(handler));
            // Ticks with nobody waiting collapse into one: after three, one call completes at once
            // and the next waits.
            if (ticked_) {
                ticked_ = false;
                lock.unlock();
                completion();
                return;
            }
            // Holds a single waiter, so await one call at a time.
            callback_ = std::move(completion);
        },
        asio::use_awaitable);
    co_return IsRunning();
}

}  // namespace Tidewire::Internal
