/*
 * Tracks the life of one transport: when the server counts as silent, why the connection closed
 * and how the receive loop is stopped. The timer loop compares the clock with a deadline that
 * ResetTimeout moves forward; once it has passed, the pending read is cancelled. StopAsync cancels
 * the same read and then waits for ReceiveEnded, so something must set that event.
 */
#include "kestrune/network/tidewire/connection_state.h"

#include <fmt/format.h>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/tidewire/tidewire_connection.h"

namespace Tidewire::Client {

std::int64_t ConnectionState::NowTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

asio::awaitable<void> ConnectionState::StopAsync() {
    bool first;
    {
        std::lock_guard lock(syncRoot_);
        // Only the first caller cancels the read, but every caller waits below. The lock is
        // released before the co_await, since the coroutine may resume on another thread.
        first = !std::exchange(stopStarted_, true);
    }
    if (first) Connection->Transport().Input.CancelPendingRead();
    co_await ReceiveEnded.WaitAsync();
}

asio::awaitable<void> ConnectionState::StartTimerLoopAsync(std::shared_ptr<Internal::TimerAwaitable> timer) {
    try {
        // The deadlines are set after this flush, so time spent in it does not count against the
        // server.
        co_await Connection->Transport().Output.FlushAsync();
        timer->Start();
        ResetTimeout();
        ResetSendPing();
        for (;;) {
            bool running = co_await timer->NextTickAsync();
            if (!running) break;
            RunTimerActions();
        }
    } catch (...) {
    }
    // Reached both on a normal end and after an exception, which ends the loop silently.
    timer->Dispose();
}

void ConnectionState::RunTimerActions() {
    if (TidewireConnection::UseHeartbeat && NowTicks() > nextActivationServerTimeout_.load()) OnServerTimeout();
}

void ConnectionState::ResetTimeout() {
    auto timeout = std::chrono::duration_cast<std::chrono::nanoseconds>(owner_.ServerTimeout()).count();
    nextActivationServerTimeout_.store(NowTicks() + timeout);
}

void ConnectionState::ResetSendPing() {
    auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(owner_.HeartbeatInterval()).count();
    nextActivationSendPing_.store(NowTicks() + interval);
}

void ConnectionState::OnServerTimeout() {
    double ms = std::chrono::duration<double, std::milli>(owner_.ServerTimeout()).count();
    // Stored before the read is cancelled, so that whoever the cancellation wakes can already see
    // the reason.
    SetCloseException(std::make_exception_ptr(Kestrune::Network::TimeoutError(
        fmt::format("Server timeout {0:.2f}ms elapsed without receiving a message from the server.", ms))));
    Connection->Transport().Input.CancelPendingRead();
    stopping.store(true);
}

}  // namespace Tidewire::Client
