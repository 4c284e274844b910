#pragma once
// One connected TCP socket as a pair of byte pipes. The send loop drains the outgoing pipe into
// the socket (every byte); while it waits idle, a flush writes what the socket takes at once on
// the flushing thread and leaves the rest to the loop, so bytes keep their order. The receive
// loop fills the incoming pipe, pausing while the reader is behind. The first shutdown wins: it
// stores its reason, sends FIN and closes the socket.
// Socket operations run on the socket's executor, a strand; the socket is in non-blocking mode,
// and the flushing thread's writes and the close hold socketLock_. The socket and the receive
// loop use the strand's own type rather than a type-erased executor, so that a read costs no
// executor copies on the heap, and the strand runs on a PoolExecutor, so that its dispatches
// allocate nothing either.
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/basic_stream_socket.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>

#include "kestrune/network/async/async_event.h"
#include "kestrune/network/tcp/pool_executor.h"
#include "kestrune/network/tcp/tcp_socket_trace.h"
#include "kestrune/network/tcp/transport_connection.h"

namespace Kestrune::Foundation::Tcp::Connections::Client {

class TcpTransportConnection final : public Internal::TransportConnection,
                                     public std::enable_shared_from_this<TcpTransportConnection> {
public:
    static constexpr const char* FullName = "Kestrune.Foundation.Tcp.Connections.Client.TcpTransportConnection";
    using Internal::TransportConnection::Abort;
    using Strand = asio::strand<PoolExecutor>;
    // The smallest memory a socket read is given: a message that arrives whole is read whole.
    static constexpr std::size_t ReadMemory = 2048;
    // Reads without tries after a try ran out: the first time, doubled for each further one that
    // runs out, up to the most; a try that reads starts again from the first.
    static constexpr int SpinPauseReads = 8;
    static constexpr int SpinPauseReadsMost = 512;
    using Socket = asio::basic_stream_socket<asio::ip::tcp, Strand>;

    // `first` governs the outgoing pipe, `second` the incoming one. A null trace is replaced by a
    // TcpSocketTrace over the default log handler. After a read the receive loop tries the socket
    // for `receiveSpin` before it waits in the reactor (zero: never); a try that runs out skips
    // the tries of the next reads (SpinPauseReads, doubling), so traffic that does not answer at
    // once, or a machine too busy to answer while this thread spins, soon costs few tries.
    TcpTransportConnection(Socket socket, std::shared_ptr<Internal::ITcpSocketTrace> trace,
                           const Network::Async::PipeOptions& first = {}, const Network::Async::PipeOptions& second = {},
                           std::chrono::microseconds receiveSpin = {});

    // Starts both loops on the socket's executor and returns at once.
    void Start();
    // Completes when both loops have ended.
    asio::awaitable<void> WaitClosedAsync() { return closed_.WaitAsync(); }

    void Abort(const Foundation::Connections::Abstractions::ConnectionAbortedException& abortReason) override;
    void Dispose();

private:
    asio::awaitable<void> StartAsyncCore();
    asio::awaitable<void, Strand> StartReceiveAsync();
    asio::awaitable<void, Strand> RunReceiveLoopAsync();
    asio::awaitable<void> StartSendAsync();
    asio::awaitable<void> RunSendLoopAsync();
    // Non-blocking reads into `memory` until one answers other than would-block (true) or
    // receiveSpin_ has passed or the socket is shut down (false).
    bool SpinRead(std::span<std::uint8_t> memory, std::size_t& received, std::error_code& ec);
    void Shutdown(std::exception_ptr reason);
    // The outgoing pipe's inline reader: one non-blocking write; 0 on any error.
    std::size_t WriteInline(const Network::Async::ByteSequence& buffer);

    Socket socket_;
    std::shared_ptr<Internal::ITcpSocketTrace> trace_;
    const std::chrono::microseconds receiveSpin_;
    std::vector<asio::const_buffer> bufferList_;
    std::mutex socketLock_;
    std::vector<asio::const_buffer> inlineBufferList_;  // under socketLock_
    std::mutex shutdownLock_;
    std::atomic<bool> isSocketDisposed_{false};
    std::exception_ptr shutdownReason_;
    Network::Async::CancellationSource connectionClosedCts_;
    Network::Async::AsyncEvent anyLoopEnded_;
    Network::Async::AsyncEvent closed_;
    std::atomic<int> loopsRunning_{2};
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
