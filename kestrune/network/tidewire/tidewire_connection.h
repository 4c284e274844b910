#pragma once
// The client end of one hub-protocol connection: TCP connect, greeting and Ready handshake, a
// receive loop dispatching messages under method 10001 and answering Ping, sends serialised by
// one asynchronous lock, a close notice, and a dispose that never blocks. Single use.
//
// Threads: the start sequence and the receive loop (and so every handler) run on `context`, the
// connecting thread's executor; the receive loop starts after the start's caller has resumed.
// The timer loop and dispose run on `pool`; a send runs inline on the caller's executor. Awaiting
// any operation resumes the caller on its own executor. No send holds the lock while it waits,
// so the receive loop never waits on queued sends. A message handler that is done at once may
// return an empty awaitable, which is not awaited.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "kestrune/network/async/async_semaphore.h"
#include "kestrune/network/async/cancellation.h"
#include "kestrune/network/tidewire/connection_factory.h"
#include "kestrune/network/tidewire/method_handler_list.h"
#include "kestrune/network/tidewire/tdw_protocol.h"

namespace Tidewire::Client {

enum class TidewireConnectionState : std::int32_t { Disconnected = 0, Connected = 1, Connecting = 2 };

using CommandHandler = std::function<asio::awaitable<void>(const Protocol::TdwCommand& command)>;
// The close notice: none after a stop or a clean end of input, else the error that ended it.
using OnClose = std::function<void(std::exception_ptr closeException)>;

class ConnectionState;

class TidewireConnection : public std::enable_shared_from_this<TidewireConnection> {
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr const char* FullName = "Tidewire.Client.TidewireConnection";
    static constexpr Duration DefaultHandshakeTimeout = std::chrono::seconds(5);
    static constexpr Duration DefaultHeartbeatInterval = std::chrono::seconds(5);
    static constexpr Duration DefaultServerTimeout = std::chrono::seconds(50);
    // Largest accepted payload; a longer incoming frame closes the connection with InvalidDataError.
    static constexpr std::uint32_t MaximumMessageSize = 1024 * 1024;
    // Switches the server time-out check; off.
    static constexpr bool UseHeartbeat = false;

    static std::shared_ptr<TidewireConnection> Create(asio::ip::tcp::endpoint endPoint, asio::any_io_executor context,
                                                      asio::any_io_executor pool);
    TidewireConnection(asio::ip::tcp::endpoint endPoint, asio::any_io_executor context, asio::any_io_executor pool);
    ~TidewireConnection();

    // Connects, greets and waits for Ready; fails with the reason (socket error, handshake error,
    // OperationCanceledError on time-out or stop). Start once.
    asio::awaitable<void> StartAsync(Common::TracePtr trace = nullptr, Kestrune::Network::Async::CancellationToken token = {});
    // Sends one frame; fails with InvalidOperationError when not connected or when the transport
    // no longer sends, ObjectDisposedError after dispose. A message completes when the output has
    // room again (while the socket is behind, every waiting message completes or fails together);
    // a command completes once its frame is queued, without waiting for room.
    asio::awaitable<void> SendCoreAsync(Protocol::TdwMessage message, Kestrune::Network::Async::CancellationToken token = {});
    asio::awaitable<void> SendCommandAsync(Protocol::TdwCommand command, Kestrune::Network::Async::CancellationToken token = {});

    enum class SendNow {
        Sent,  // the frame is queued and the output has room: the send is done
        Full,  // the frame is queued and the output is full: the send ends when `output` has room
        Busy,  // the connection lock is held: nothing was done
    };
    // A message send that never suspends, for callers that do not await their sends: when the
    // connection lock is free, writes one MessageOne frame over `payload` (copied into the
    // output) as SendCoreAsync does. Throws SendCoreAsync's refusals and failures. After Full,
    // wait on `output` (PipeWriter::FlushWaitAsync) and pass the result to SendFailure. After
    // Busy, send through SendCoreAsync, behind any frame sent that way before (the lock keeps
    // the order).
    SendNow TrySendMessage(std::span<const std::uint8_t> payload, Kestrune::Network::Async::PipeWriter& output);
    // The failure of a send whose wait for room ended with `result`; none when it was sent.
    static std::exception_ptr SendFailure(const Kestrune::Network::Async::FlushResult& result);

    Subscription RegisterMethod(std::uint32_t methodId, MessageHandler handler);
    // Replaces the command handler; the receive loop calls it with the Ping prototype.
    void RegisterCommand(CommandHandler handler);

    std::uint64_t AddCloseHandler(OnClose handler);
    void RemoveCloseHandler(std::uint64_t id);

    Duration ServerTimeout() const { return serverTimeout_.load(); }
    void SetServerTimeout(Duration value) { serverTimeout_.store(value); }
    Duration TickRate() const { return std::chrono::seconds(1); }
    Duration HandshakeTimeout() const { return DefaultHandshakeTimeout; }
    Duration HeartbeatInterval() const { return DefaultHeartbeatInterval; }

    // Stops and disposes; completes when the receive loop has closed.
    asio::awaitable<void> DisposeAsync();
    // Starts DisposeAsync on the pool and returns at once (never blocks the caller).
    void Dispose();
    bool IsDisposed() const noexcept { return disposeRequested_.load(); }
    TidewireConnectionState State() const noexcept { return overallState_.load(); }
    const asio::ip::tcp::endpoint& EndPoint() const noexcept { return endPoint_; }

private:
    friend class ConnectionState;
    struct LinkedToken {
        std::optional<Kestrune::Network::Async::CancellationSource> source;
        Kestrune::Network::Async::CancellationToken token;
    };
    static LinkedToken CreateLinkedToken(const Kestrune::Network::Async::CancellationToken& first,
                                         const Kestrune::Network::Async::CancellationToken& second);

    void CheckDisposed() const;
    void ChangeState(TidewireConnectionState expected, TidewireConnectionState next);
    std::shared_ptr<Kestrune::Network::Async::CancellationSource> StopCts();
    void RenewStopCts();

    // Both end with the connection's state, under which the receive loop then runs.
    asio::awaitable<std::shared_ptr<ConnectionState>> StartAsyncInner(Common::TracePtr trace,
                                                                      Kestrune::Network::Async::CancellationToken token);
    asio::awaitable<std::shared_ptr<ConnectionState>> StartAsyncCore(Common::TracePtr trace,
                                                                     Kestrune::Network::Async::CancellationToken token);
    asio::awaitable<void> GreetingAsync(std::shared_ptr<ConnectionState> state, Kestrune::Network::Async::CancellationToken token);
    asio::awaitable<void> StartReceiveLoopAsync(std::shared_ptr<ConnectionState> state);
    // The message handlers now registered; none when there are none.
    MethodHandlerList::Snapshot MessageHandlers();
    asio::awaitable<void> HandleCommand(const Protocol::TdwCommand& command);
    asio::awaitable<void> CloseConnectionAsync(std::shared_ptr<ConnectionState> state);
    void CompleteClose(std::exception_ptr closeException);
    asio::awaitable<void> StopAsyncCore(bool disposing);
    // With the state lock held: the current connection state; when there is none or it stops, the
    // lock is released and the not-active error thrown.
    std::shared_ptr<ConnectionState> ActiveStateOrRelease(const char* methodName);
    template <class Record, class Write>
    std::pair<std::shared_ptr<ConnectionState>, std::optional<Kestrune::Network::Async::FlushResult>> WriteLocked(
        const char* methodName, const Record& record, Write write);
    template <class Record, class Write>
    asio::awaitable<void> SendCore(std::shared_ptr<TidewireConnection> self, const char* methodName, Record record, Write write,
                                   bool waitForRoom);

    const asio::ip::tcp::endpoint endPoint_;
    const asio::any_io_executor context_;
    const asio::any_io_executor pool_;
    Common::TcpConnectionFactory connectionFactory_;
    Protocol::TdwProtocol kesProtocol_;

    // State lock: serialises start, sends, the locked part of a stop, and the close.
    Kestrune::Network::Async::AsyncSemaphore stateLock_{1};
    std::shared_ptr<ConnectionState> currentState_;  // under stateLock_
    std::atomic<TidewireConnectionState> overallState_{TidewireConnectionState::Disconnected};
    std::mutex stopMutex_;
    std::shared_ptr<Kestrune::Network::Async::CancellationSource> stopCts_;
    // Start lock, held for the handshake and released when the start ends.
    Kestrune::Network::Async::AsyncSemaphore connectionLock_{1};

    std::mutex methodsMutex_;
    std::unordered_map<std::uint32_t, std::shared_ptr<MethodHandlerList>> methods_;
    std::mutex commandMutex_;
    CommandHandler commandHandler_;
    std::mutex closeMutex_;
    std::vector<std::pair<std::uint64_t, OnClose>> closeHandlers_;
    std::uint64_t nextCloseId_ = 1;

    std::atomic<bool> disposeRequested_{false};
    bool isDisposed_ = false;  // under stateLock_
    bool isPing_ = false;      // receive loop only
    std::atomic<Duration> serverTimeout_{DefaultServerTimeout};
};

}  // namespace Tidewire::Client
