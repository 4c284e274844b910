#pragma once
// One opened transport of a hub connection: its receive-loop end, close exception, stopping flag,
// deadlines and timer loop.
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

#include <asio/awaitable.hpp>

#include "kestrune/network/async/async_event.h"
#include "kestrune/network/async/timer_awaitable.h"
#include "kestrune/network/tidewire/connection_factory.h"

namespace Tidewire::Client {

class TidewireConnection;

class ConnectionState {
public:
    ConnectionState(Common::TransportPtr connection, TidewireConnection& owner) : Connection(std::move(connection)), owner_(owner) {}

    const Common::TransportPtr Connection;
    Kestrune::Network::Async::AsyncEvent ReceiveEnded;
    std::atomic<bool> stopping{false};

    std::exception_ptr CloseException() const {
        std::lock_guard lock(syncRoot_);
        return closeException_;
    }
    void SetCloseException(std::exception_ptr error) {
        std::lock_guard lock(syncRoot_);
        closeException_ = std::move(error);
    }

    // Cancels the pending read of the input and waits until the receive loop has ended.
    asio::awaitable<void> StopAsync();
    asio::awaitable<void> StartTimerLoopAsync(std::shared_ptr<Internal::TimerAwaitable> timer);
    void RunTimerActions();
    void ResetTimeout();
    void ResetSendPing();
    void OnServerTimeout();

private:
    static std::int64_t NowTicks();

    TidewireConnection& owner_;
    mutable std::mutex syncRoot_;
    std::exception_ptr closeException_;
    bool stopStarted_ = false;
    std::atomic<std::int64_t> nextActivationServerTimeout_{0};
    std::atomic<std::int64_t> nextActivationSendPing_{0};
};

}  // namespace Tidewire::Client
