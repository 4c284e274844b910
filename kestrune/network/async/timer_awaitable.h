#pragma once
// An awaitable periodic timer whose ticks run on pool threads. A loop awaits NextTickAsync and
// runs its body while the result is true; Stop wakes the loop at once with false.
#include <chrono>
#include <memory>
#include <mutex>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

#include "kestrune/network/async/completion.h"

namespace Tidewire::Internal {

class TimerAwaitable : public std::enable_shared_from_this<TimerAwaitable> {
public:
    using Duration = std::chrono::steady_clock::duration;

    static std::shared_ptr<TimerAwaitable> Create(asio::any_io_executor pool, Duration dueTime, Duration period);
    TimerAwaitable(asio::any_io_executor pool, Duration dueTime, Duration period);

    // Starts ticking (first tick after dueTime); does nothing if already started or disposed.
    void Start();
    // Clears the running flag and ticks once at once. Throws ObjectDisposedError after Dispose.
    void Stop();
    void Dispose();
    bool IsRunning() const;

    // Completes at the next tick (at once if a tick happened since the last wait) with the running
    // flag. One waiter at a time.
    asio::awaitable<bool> NextTickAsync();

private:
    void Tick();
    void Schedule(std::chrono::steady_clock::time_point at);

    asio::any_io_executor pool_;
    Duration dueTime_;
    Duration period_;
    mutable std::mutex syncRoot_;
    std::unique_ptr<asio::steady_timer> timer_;
    Kestrune::Network::Async::Completion<> callback_;
    bool ticked_ = false;
    bool isDisposed_ = false;
    bool running_ = true;
};

}  // namespace Tidewire::Internal
