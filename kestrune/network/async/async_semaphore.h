#pragma once
// An asynchronous semaphore: waiters suspend instead of blocking and resume, in arrival order,
// on their own executors.
#include <deque>
#include <mutex>

#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "kestrune/network/async/completion.h"

namespace Kestrune::Network::Async {

class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int permits = 1) : permits_(permits) {}
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Takes a permit, waiting until one is free.
    asio::awaitable<void> WaitAsync();
    // Takes a permit if one is free now.
    bool TryWait();
    // Gives a permit back; hands it to the oldest waiter if there is one.
    void Release();
    int CurrentCount() const;

private:
    mutable std::mutex mutex_;
    int permits_;
    std::deque<Completion<>> waiters_;
};

// Releases a held permit when destroyed unless released before.
class SemaphoreReleaser {
public:
    explicit SemaphoreReleaser(AsyncSemaphore& semaphore) : semaphore_(&semaphore) {}
    SemaphoreReleaser(const SemaphoreReleaser&) = delete;
    SemaphoreReleaser& operator=(const SemaphoreReleaser&) = delete;
    ~SemaphoreReleaser() { Release(); }
    void Release() {
        if (semaphore_) std::exchange(semaphore_, nullptr)->Release();
    }

private:
    AsyncSemaphore* semaphore_;
};

}  // namespace Kestrune::Network::Async
