/*
 * Lets coroutines wait for a one-time signal. WaitAsync returns at once when the flag is up and
 * otherwise parks its handler in a list that Set empties; flag and list share one mutex.
 */
#pragma once
// A manual-reset event: once set, every present and later waiter resumes on its own executor.
#include <mutex>
#include <vector>

#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "kestrune/network/async/completion.h"

namespace Kestrune::Network::Async {

class AsyncEvent {
public:
    void Set() {
        std::vector<Completion<>> waiters;
        {
            std::lock_guard lock(mutex_);
            set_ = true;
            waiters.swap(waiters_);
        }
        for (auto& waiter : waiters) waiter();
    }

    bool IsSet() const {
        std::lock_guard lock(mutex_);
        return set_;
    }

    asio::awaitable<void> WaitAsync() {
        if (IsSet()) co_return;
        co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
            [this](auto handler) {
                std::unique_lock lock(mutex_);
                // Set may have run between the IsSet test and this lock; without a second look the
                // handler would join a list already emptied and could wait forever.
                if (set_) {
                    lock.unlock();
                    Completion<>(std::move(handler))();
                    return;
                }
                waiters_.emplace_back(std::move(handler));
            },
            asio::use_awaitable);
    }

private:
    mutable std::mutex mutex_;
    bool set_ = false;
    std::vector<Completion<>> waiters_;
};

}  // namespace Kestrune::Network::Async
