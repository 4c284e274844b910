/*
 * Counts permits and queues the coroutines that find none. WaitAsync tries the quick path, then
 * tests again under the lock, since a Release in between would raise the count while the handler
 * went to sleep.
 */
#include "kestrune/network/async/async_semaphore.h"

namespace Kestrune::Network::Async {

asio::awaitable<void> AsyncSemaphore::WaitAsync() {
    if (TryWait()) co_return;
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
        [this](auto handler) {
            std::unique_lock lock(mutex_);
            if (permits_ > 0) {
                --permits_;
                lock.unlock();
                Completion<>(std::move(handler))();
                return;
            }
            waiters_.emplace_back(std::move(handler));
        },
        asio::use_awaitable);
}

bool AsyncSemaphore::TryWait() {
    std::lock_guard lock(mutex_);
    if (permits_ == 0) return false;
    --permits_;
    return true;
}

void AsyncSemaphore::Release() {
    Completion<> next;
    {
        std::lock_guard lock(mutex_);
        if (waiters_.empty()) {
            ++permits_;
            return;
        }
        // The permit passes straight to the oldest waiter without raising permits_, so a TryWait
        // arriving now can't overtake it.
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    next();
}

int AsyncSemaphore::CurrentCount() const {
    std::lock_guard lock(mutex_);
    return permits_;
}

}  // namespace Kestrune::Network::Async
