/*
 * Moves bytes between a socket and two pipes with two coroutine loops on the socket's strand.
 * Start spawns StartAsyncCore, which spawns both loops and cancels the ConnectionClosed token once
 * the first ends. When the send loop ends, it shuts the socket down and cancels a waiting flush,
 * which ends the receive loop too. The reverse does not hold: after the peer's FIN the send loop
 * goes on until the application completes its writer, the connection is aborted or a write fails.
 */
#include "kestrune/network/tcp/tcp_transport_connection.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "engine/async/error_handler.h"
#include "kestrune/network/tcp/socket_errors.h"

namespace Kestrune::Foundation::Tcp::Connections::Client {

using Foundation::Connections::Abstractions::ConnectionAbortedException;
using Foundation::Connections::Abstractions::ConnectionResetException;

namespace {
std::string EndpointText(const asio::ip::tcp::endpoint& endpoint) {
    std::ostringstream text;
    text << endpoint;
    return text.str();
}

}  // namespace

TcpTransportConnection::TcpTransportConnection(Socket socket, std::shared_ptr<Internal::ITcpSocketTrace> trace,
                                               const Network::Async::PipeOptions& first,
                                               const Network::Async::PipeOptions& second,
                                               std::chrono::microseconds receiveSpin)
    : socket_(std::move(socket)), trace_(std::move(trace)), receiveSpin_(receiveSpin) {
    if (!socket_.is_open()) throw std::invalid_argument("socket");
    if (!trace_) trace_ = Internal::TcpSocketTrace::Default();
    std::error_code ignored;
    // A failure is tolerated here: Start asks the socket for its mode and installs no inline
    // reader if it still blocks.
    socket_.non_blocking(true, ignored);
    LocalEndPoint = socket_.local_endpoint(ignored);
    RemoteEndPoint = socket_.remote_endpoint(ignored);
    // The loops' end reads pipe A, the outgoing bytes, and writes pipe B, the incoming ones;
    // transport_ is the opposite end of both.
    auto [application, transport] = DuplexPipe::CreateConnectionPipePair(first, second);
    application_ = std::move(application);
    transport_ = std::move(transport);
    ConnectionClosed = connectionClosedCts_.Token();
}

// Call once, on an object owned by a shared_ptr: shared_from_this throws otherwise, and
// loopsRunning_ counts down from two for a single pair of loops.
void TcpTransportConnection::Start() {
    auto self = shared_from_this();
    if (socket_.non_blocking()) {
        // Weak, because the connection holds this pipe: a strong reference in its reader would be
        // a cycle that keeps the connection alive.
        std::weak_ptr<TcpTransportConnection> weak = self;
        application_.Input.SetInlineReader([weak](const Network::Async::ByteSequence& buffer) -> std::size_t {
            auto live = weak.lock();
            return live ? live->WriteInline(buffer) : 0;
        });
    }
    asio::co_spawn(socket_.get_executor(), [self]() { return self->StartAsyncCore(); }, asio::detached);
}

asio::awaitable<void> TcpTransportConnection::StartAsyncCore() {
    auto self = shared_from_this();
    try {
        auto executor = socket_.get_executor();
        // Runs once for each loop: the count goes from 2 to 1 to 0, and the second end sets
        // closed_, which WaitClosedAsync awaits.
        auto ended = [self](std::exception_ptr) {
            self->anyLoopEnded_.Set();
            if (--self->loopsRunning_ == 0) self->closed_.Set();
        };
        asio::co_spawn(executor, [self] { return self->StartSendAsync(); }, ended);
        asio::co_spawn(executor, [self] { return self->StartReceiveAsync(); }, ended);
        co_await anyLoopEnded_.WaitAsync();
        // Posted, so that whatever the cancellation runs does not run inside this coroutine.
        asio::post(executor, [self] {
            try {
                self->connectionClosedCts_.Cancel();
            } catch (const std::exception& e) {
                self->trace_->LogError("TcpTransportConnection", fmt::format("Unexpected exception in {0}.{1}.\n{2}",
                                                                             "TcpTransportConnection",
                                                                             "CancelConnectionClosedToken", e.what()));
            }
        });
    } catch (const std::exception& e) {
        trace_->LogError("TcpTransportConnection",
                         fmt::format("Unexpected exception in {0}.{1}.\n{2}", "TcpTransportConnection", "StartAsyncCore", e.what()));
    }
}

asio::awaitable<void, TcpTransportConnection::Strand> TcpTransportConnection::StartReceiveAsync() {
    std::exception_ptr error;
    try {
        co_await RunReceiveLoopAsync();
    } catch (const std::system_error& e) {
        if (Internal::IsConnectionResetError(e.code())) {
            error = std::make_exception_ptr(ConnectionResetException(e.what(), std::current_exception()));
            // After Shutdown, resets and aborts are expected from our own close and are not
            // traced.
            if (!isSocketDisposed_) trace_->ConnectionReset(Id(), EndpointText(RemoteEndPoint));
        } else if (Internal::IsConnectionAbortError(e.code())) {
            error = std::current_exception();
            if (!isSocketDisposed_) trace_->ConnectionError(Id(), error);
        } else {
            error = std::current_exception();
            trace_->ConnectionError(Id(), error);
        }
    } catch (...) {
        error = std::current_exception();
        trace_->ConnectionError(Id(), error);
    }
    std::exception_ptr reason;
    {
        // Shutdown may store the reason on another thread. It is preferred to the read error,
        // which may be a mere result of the close; with neither, after a FIN, the reader sees a
        // normal end.
        std::lock_guard lock(shutdownLock_);
        reason = shutdownReason_;
    }
    application_.Output.Complete(reason ? reason : error);
}

asio::awaitable<void, TcpTransportConnection::Strand> TcpTransportConnection::RunReceiveLoopAsync() {
    const asio::use_awaitable_t<Strand> useAwaitable;
    auto& output = application_.Output;
    auto memory = output.GetSpan(ReadMemory);
    bool spin = false;  // never before the first read
    int spinPause = 0;  // reads left without tries
    int nextSpinPause = SpinPauseReads;
    for (;;) {
        std::error_code ec;
        std::size_t received = 0;
        bool read = false;
        if (spin && spinPause > 0) {
            --spinPause;
        } else if (spin) {
            read = SpinRead(memory, received, ec);
            if (read) {
                nextSpinPause = SpinPauseReads;
            } else {
                // Misses in a row skip 8, then 16, then 32 reads and so on up to 512; one try that
                // reads brings the next pause back to 8.
                spinPause = nextSpinPause;
                nextSpinPause = std::min(2 * nextSpinPause, SpinPauseReadsMost);
            }
        }
        if (!read)
            received = co_await socket_.async_read_some(asio::buffer(memory.data(), memory.size()),
                                                        asio::redirect_error(useAwaitable, ec));
        spin = receiveSpin_.count() > 0;
        if (ec == asio::error::eof || (!ec && received == 0)) {
            trace_->ConnectionReadFin(Id());
            break;
        }
        if (ec) throw std::system_error(ec);
        trace_->ConnectionRead(Id(), received);
        output.Advance(received);
        // The next read's memory is taken before the flush wakes the reader, so that the woken
        // reader does not wait for the pipe's lock.
        memory = output.GetSpan(ReadMemory);
        // Asked before the flush, so that the pause is traced before the wait. Nothing is read
        // from the socket meanwhile, so a slow reader holds the peer back through TCP flow
        // control.
        bool paused = output.FlushWouldWait();
        if (paused) trace_->ConnectionPause(Id());
        Network::Async::FlushResult result;
        if (auto now = output.TryFlush()) result = *now;
        else result = co_await output.FlushWaitAsync(useAwaitable);
        if (paused) trace_->ConnectionResume(Id());
        if (result.IsCompleted || result.IsCanceled) break;
    }
}

asio::awaitable<void> TcpTransportConnection::StartSendAsync() {
    std::exception_ptr shutdownReason;
    std::exception_ptr unexpected;
    try {
        co_await RunSendLoopAsync();
    } catch (const std::system_error& e) {
        if (Internal::IsConnectionResetError(e.code())) {
            shutdownReason = std::make_exception_ptr(ConnectionResetException(e.what(), std::current_exception()));
            trace_->ConnectionReset(Id(), EndpointText(RemoteEndPoint));
        } else if (Internal::IsConnectionAbortError(e.code())) {
            shutdownReason = std::current_exception();
        } else {
            shutdownReason = unexpected = std::current_exception();
            trace_->ConnectionError(Id(), unexpected);
        }
    } catch (...) {
        shutdownReason = unexpected = std::current_exception();
        trace_->ConnectionError(Id(), unexpected);
    }
    // The reason must be stored before the cancelled flush lets the receive loop go on and read
    // it. If Abort came first, its reason stays and this call does nothing.
    Shutdown(shutdownReason);
    application_.Input.Complete(unexpected);
    application_.Output.CancelPendingFlush();
}

asio::awaitable<void> TcpTransportConnection::RunSendLoopAsync() {
    auto& input = application_.Input;
    for (;;) {
        auto result = co_await input.ReadAsync();
        // Tested before the buffer, so bytes still unsent at an abort are dropped.
        if (result.IsCanceled) break;
        auto& buffer = result.Buffer;
        if (!buffer.Empty()) {
            // bad_descriptor is EBADF, which IsConnectionAbortError accepts, so a write after a
            // shutdown is not reported as unexpected.
            if (isSocketDisposed_) throw std::system_error(asio::error::bad_descriptor);
            bufferList_.clear();
            buffer.ForEachSegment([&](Network::Async::ByteSpan span) { bufferList_.emplace_back(span.data(), span.size()); });
            // async_write sends every byte, resuming after partial sends.
            std::size_t sent = co_await asio::async_write(socket_, bufferList_, asio::use_awaitable);
            trace_->ConnectionWrite(Id(), sent);
        }
        // Only now may the pipe reuse the memory, as bufferList_ pointed into it during the write.
        // Completion is tested last, so the final bytes are sent first.
        input.AdvanceTo(buffer.Length());
        if (result.IsCompleted) break;
    }
}

bool TcpTransportConnection::SpinRead(std::span<std::uint8_t> memory, std::size_t& received,
                                      std::error_code& ec) {
    // On the strand: the close, dispatched there, waits for the end of the tries.
    const auto deadline = std::chrono::steady_clock::now() + receiveSpin_;
    // The thread is held for the whole time, without suspending. End of file and other errors also
    // return true, for the caller to judge by ec.
    do {
        if (isSocketDisposed_) return false;
        ec.clear();
        received = socket_.read_some(asio::buffer(memory.data(), memory.size()), ec);
        if (ec != asio::error::would_block && ec != asio::error::try_again) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    ec.clear();
    received = 0;
    return false;
}

std::size_t TcpTransportConnection::WriteInline(const Network::Async::ByteSequence& buffer) {
    std::size_t sent = 0;
    {
        // This runs on the flushing thread, outside the strand; the lock keeps the close from
        // taking the descriptor away during the write.
        std::lock_guard lock(socketLock_);
        if (isSocketDisposed_ || !socket_.is_open()) return 0;  // the send loop reports it
        inlineBufferList_.clear();
        buffer.ForEachSegment([&](Network::Async::ByteSpan span) { inlineBufferList_.emplace_back(span.data(), span.size()); });
        std::error_code ec;
        // May take only part: with 3000 bytes offered and 1000 taken, 1000 is returned and the
        // send loop writes the other 2000.
        sent = socket_.write_some(inlineBufferList_, ec);
        if (ec) return 0;  // would block, or an error the send loop meets and classifies
    }
    trace_->ConnectionWrite(Id(), sent);
    return sent;
}

void TcpTransportConnection::Shutdown(std::exception_ptr reason) {
    {
        std::lock_guard lock(shutdownLock_);
        // Flag and reason change under one lock, so only the first caller passes and its reason is
        // not replaced.
        if (isSocketDisposed_) return;
        isSocketDisposed_ = true;
        if (!reason) reason = std::make_exception_ptr(ConnectionAbortedException("Shutdown gracefully.", false));
        shutdownReason_ = reason;
    }
    trace_->ConnectionWriteFin(Id(), Engine::DescribeException(reason));
    auto self = shared_from_this();
    // Runs at once when already on the strand, as from the send loop, and is queued otherwise;
    // self keeps the connection alive until then. shutdownLock_ is released by now, so the two
    // locks are not nested.
    asio::dispatch(socket_.get_executor(), [self] {
        std::lock_guard lock(self->socketLock_);
        std::error_code ignored;
        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        self->socket_.close(ignored);
    });
}

void TcpTransportConnection::Abort(const ConnectionAbortedException& abortReason) {
    Shutdown(std::make_exception_ptr(abortReason));
    // A send loop idle in ReadAsync is not waiting on the socket, so closing the socket would not
    // wake it.
    application_.Input.CancelPendingRead();
}

// Releases the cancellation sources only; it neither stops the loops nor closes the socket.
void TcpTransportConnection::Dispose() {
    connectionClosedCts_.Dispose();
    connectionClosingCts_.Dispose();
}

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
