/*
 * Runs the client end of a framed TCP connection, from connect and handshake through dispatch and
 * sends to the close notice. A start connects, writes the greeting, waits for a Ready command and
 * publishes the connection state; a receive loop posted afterwards cuts the input into frames and
 * calls the handlers. Start, the writing part of a send, the first part of a stop and the close
 * all take stateLock_, which guards currentState_ and the changes of overallState_. The receive
 * loop does the closing: a stop marks the state as stopping and then waits, while the loop
 * disposes the transport and notifies the close handlers.
 */
#include "kestrune/network/tidewire/tidewire_connection.h"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_awaitable.hpp>

#include "kestrune/network/async/errors.h"
#include "kestrune/network/tidewire/command_factory.h"
#include "kestrune/network/tidewire/connection_state.h"
#include "kestrune/network/tidewire/message_framing.h"

namespace Tidewire::Client {

using Kestrune::Foundation::Connections::Abstractions::ConnectionAbortedException;
using Kestrune::Network::InvalidDataError;
using Kestrune::Network::InvalidOperationError;
using Kestrune::Network::ObjectDisposedError;
using Kestrune::Network::Async::ByteSequence;
using Kestrune::Network::Async::CancellationSource;
using Kestrune::Network::Async::CancellationToken;
using Kestrune::Network::Async::FlushResult;
using Kestrune::Network::Async::SemaphoreReleaser;
using Protocol::CommandCode;
using Protocol::CommandFactory;
using Protocol::EFrameType;
using Protocol::TdwCommand;
using Protocol::TdwMessage;
using Protocol::TdwProtocol;

namespace {

const char* StateName(TidewireConnectionState state) {
    switch (state) {
        case TidewireConnectionState::Disconnected: return "Disconnected";
        case TidewireConnectionState::Connected: return "Connected";
        case TidewireConnectionState::Connecting: return "Connecting";
    }
    // Reached only by a value outside the enum, so the error text of ChangeState can be built for
    // whatever was stored.
    return "Unknown";
}

// Incoming pipe thresholds sit above the largest accepted frame, so a partial frame never holds
// the writer paused.
Kestrune::Network::Async::PipeOptions IncomingPipeOptions() {
    Kestrune::Network::Async::PipeOptions options;
    // With a maximum of 1048576 bytes the writer pauses at 4194304 and resumes at 2097152. The
    // cast widens the value before the multiplication.
    options.resumeWriterThreshold = 2 * static_cast<std::size_t>(TidewireConnection::MaximumMessageSize);
    options.pauseWriterThreshold = 4 * static_cast<std::size_t>(TidewireConnection::MaximumMessageSize);
    return options;
}

// Throws when the frame at the start of `buffer` announces a payload above the maximum.
void CheckFrameSize(const ByteSequence& buffer, EFrameType header) {
    // Offset of the length prefix from the frame's first byte. It depends on the header: 1 for
    // MessageOne and any header not listed, 2 for CommandOne, 3 for MessageTwo, 4 for CommandTwo.
    std::size_t at = 1;
    switch (header) {
        case EFrameType::CommandOne: at = 2; break;
        case EFrameType::CommandTwo: at = 4; break;
        case EFrameType::MessageTwo: at = 3; break;
        default: break;
    }
    // Too few bytes to judge is not an error: a CommandTwo frame with only 4 bytes received passes
    // here, and the check runs again when a later read brings more.
    if (buffer.Length() <= at) return;
    std::uint32_t length;
    std::size_t prefix;
    if (!Internal::MessageFraming::TryReadLength(buffer.Slice(at), length, prefix)) return;
    // A payload of exactly 1048576 bytes is accepted; 1048577 is refused.
    if (length > TidewireConnection::MaximumMessageSize)
        throw InvalidDataError(fmt::format("The message size of {0} bytes exceeds the maximum message size of {1} bytes.", length,
                                           TidewireConnection::MaximumMessageSize));
}

bool IsAbortedException(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be
        // null, which holds for the caller because it passes the exception it has just caught.
        std::rethrow_exception(error);
    } catch (const ConnectionAbortedException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::shared_ptr<TidewireConnection> TidewireConnection::Create(asio::ip::tcp::endpoint endPoint, asio::any_io_executor context,
                                                               asio::any_io_executor pool) {
    // The object has to be owned by a shared_ptr, because start, the receive loop, sends and
    // dispose all call shared_from_this, which throws on an object that has no such owner.
    return std::make_shared<TidewireConnection>(endPoint, std::move(context), std::move(pool));
}

TidewireConnection::TidewireConnection(asio::ip::tcp::endpoint endPoint, asio::any_io_executor context, asio::any_io_executor pool)
    : endPoint_(endPoint),
      context_(std::move(context)),
      pool_(std::move(pool)),
      connectionFactory_(pool_, {endPoint, true}, IncomingPipeOptions()),
      stopCts_(std::make_shared<CancellationSource>()) {
    // Tests the members, since the parameters have been moved from by now. The factory likewise
    // takes pool_, which is declared before it and so is already set.
    if (!context_ || !pool_) throw std::invalid_argument("executor");
}

TidewireConnection::~TidewireConnection() = default;

// Joins two tokens into one that is cancelled by either. A linked source is made only when both
// can be cancelled; otherwise the one that can is passed on, or the second when neither can. The
// source lives in the returned struct, so the caller keeps that struct for as long as it waits on
// the token.
TidewireConnection::LinkedToken TidewireConnection::CreateLinkedToken(const CancellationToken& first, const CancellationToken& second) {
    LinkedToken linked;
    if (first.CanBeCanceled() && second.CanBeCanceled()) {
        linked.source.emplace(CancellationSource::CreateLinked(first, second));
        linked.token = linked.source->Token();
    } else if (first.CanBeCanceled()) {
        linked.token = first;
    } else {
        linked.token = second;
    }
    return linked;
}

void TidewireConnection::CheckDisposed() const {
    // Reads the flag that is set as soon as a dispose is requested, so new calls are refused even
    // while the dispose is still waiting for the state lock. isDisposed_ follows later, under that
    // lock.
    if (disposeRequested_.load()) throw ObjectDisposedError(FullName);
}

// Checks and then stores in two steps, which is enough only because the writers of overallState_
// hold stateLock_. Call it with that lock taken.
void TidewireConnection::ChangeState(TidewireConnectionState expected, TidewireConnectionState next) {
    auto actual = overallState_.load();
    if (actual != expected)
        throw InvalidOperationError(fmt::format(
            "The HubConnection failed to transition from the '{0}' state to the '{1}' state because it was actually in the '{2}' state.",
            StateName(expected), StateName(next), StateName(actual)));
    overallState_.store(next);
}

std::shared_ptr<CancellationSource> TidewireConnection::StopCts() {
    std::lock_guard lock(stopMutex_);
    // Returns a shared copy, so the caller can cancel it outside the mutex and it stays alive if
    // RenewStopCts replaces it meanwhile.
    return stopCts_;
}

void TidewireConnection::RenewStopCts() {
    auto fresh = std::make_shared<CancellationSource>();
    std::lock_guard lock(stopMutex_);
    // A cancelled source stays cancelled, so it is replaced rather than reset. Without this the
    // next start would find the stop already requested and refuse.
    stopCts_ = std::move(fresh);
}

// ---- start --------------------------------------------------------------------------------

asio::awaitable<void> TidewireConnection::StartAsync(Common::TracePtr trace, CancellationToken token) {
    CheckDisposed();
    auto self = shared_from_this();
    // The inner start runs on context_ whichever executor the caller uses, and the caller resumes
    // on its own one when it ends.
    auto state = co_await asio::co_spawn(context_, self->StartAsyncInner(std::move(trace), std::move(token)), asio::use_awaitable);
    // Posted, so that the caller resumes (on the connecting thread) before any handler runs: bytes
    // that came with Ready reach the handlers only after the caller has seen the start complete.
    asio::post(context_, [self, state] { asio::co_spawn(self->context_, self->StartReceiveLoopAsync(state), asio::detached); });
}

asio::awaitable<std::shared_ptr<ConnectionState>> TidewireConnection::StartAsyncInner(Common::TracePtr trace,
                                                                                     CancellationToken token) {
    // The lock is held for the whole connect and handshake, so a send issued meanwhile waits and
    // then finds either a ready connection or none.
    co_await stateLock_.WaitAsync();
    SemaphoreReleaser release(stateLock_);
    std::shared_ptr<ConnectionState> state;
    std::exception_ptr failure;
    try {
        // This throws before the state becomes Connecting, so the rollback below skips it: a
        // second start on a connected object fails and leaves the connection as it was.
        if (overallState_.load() != TidewireConnectionState::Disconnected)
            throw InvalidOperationError(fmt::format("The {0} cannot be started if it is not in the Disconnected state.", FullName));
        overallState_.store(TidewireConnectionState::Connecting);
        auto stop = StopCts();
        if (stop->IsCancellationRequested())
            throw InvalidOperationError(fmt::format("The {0} cannot be started while StopAsync is running.", FullName));
        // The connect and the handshake end on the caller's token or on a stop, whichever comes
        // first.
        auto linked = CreateLinkedToken(token, stop->Token());
        state = co_await StartAsyncCore(std::move(trace), linked.token);
        ChangeState(TidewireConnectionState::Connecting, TidewireConnectionState::Connected);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Rolls back only what this start has changed. The stop source is renewed with the state
        // because a stop may be what made the start fail.
        if (overallState_.load() == TidewireConnectionState::Connecting) {
            overallState_.store(TidewireConnectionState::Disconnected);
            RenewStopCts();
        }
        std::rethrow_exception(failure);
    }
    co_return state;
}

asio::awaitable<std::shared_ptr<ConnectionState>> TidewireConnection::StartAsyncCore(Common::TracePtr trace, CancellationToken token) {
    token.ThrowIfCancellationRequested();
    // Checked again because a dispose can be requested while the start waits for the state lock.
    CheckDisposed();
    auto connection = co_await connectionFactory_.ConnectAsync(endPoint_, std::move(trace), token);
    auto state = std::make_shared<ConnectionState>(connection, *this);
    co_await connectionLock_.WaitAsync();
    SemaphoreReleaser startLock(connectionLock_);
    std::exception_ptr failure;
    try {
        co_await GreetingAsync(state, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The state is not published yet, so the transport must be disposed here; no receive loop
        // exists that would do it.
        connectionFactory_.DisposeAsync(connection);
        std::rethrow_exception(failure);
    }
    // Published only after Ready, still under the stateLock_ taken by StartAsyncInner, so a send
    // cannot put a frame in the middle of the handshake.
    currentState_ = state;
    co_return state;
}

asio::awaitable<void> TidewireConnection::GreetingAsync(std::shared_ptr<ConnectionState> state, CancellationToken token) {
    auto& transport = state->Connection->Transport();
    kesProtocol_.WriteGreeting(transport.Output);
    auto flushed = co_await transport.Output.FlushAsync();
    if (flushed.IsCompleted) throw InvalidOperationError("The server disconnected before the greeting was completed.");

    auto input = transport.Input;
    CancellationSource greetingCts;
    // One time limit covers all reads of the loop together, counted from the flushed greeting; a
    // server that sends its answer byte by byte gets no extra time.
    greetingCts.CancelAfter(HandshakeTimeout(), pool_);
    auto linked = CreateLinkedToken(token, greetingCts.Token());
    for (;;) {
        auto result = co_await input.ReadAsync(linked.token);
        const auto& buffer = result.Buffer;
        std::size_t consumed = 0;
        // By default nothing is consumed and everything is examined, so an incomplete Ready frame
        // stays in the pipe and the next read waits for more bytes.
        std::size_t examined = buffer.Length();
        bool ready = false;
        std::exception_ptr failure;
        try {
            EFrameType header;
            if (!buffer.Empty() && TdwProtocol::TryPeekHeader(buffer, header) &&
                (header == EFrameType::CommandOne || header == EFrameType::CommandTwo)) {
                ByteSequence rest = buffer;
                TdwCommand command;
                if (TdwProtocol::TryParseCommand(rest, command)) {
                    // Only the command itself is taken. If 20 bytes arrived and Ready fills 12,
                    // rest holds 8 and both marks become 12, so the other 8 are left for the
                    // receive loop's first read.
                    consumed = examined = buffer.Length() - rest.Length();
                    if (command.code != static_cast<std::uint8_t>(CommandCode::Ready))
                        throw InvalidOperationError(
                            fmt::format("Unable to complete greeting with the server due to an error: Code={0}", command.code));
                    ready = true;
                }
            }
            // Ready is tested first, so a Ready that arrives together with the end of input still
            // completes the handshake.
            if (!ready && result.IsCompleted)
                throw InvalidOperationError("The server disconnected before sending a handshake response.");
        } catch (...) {
            failure = std::current_exception();
        }
        // Each read has to be answered by an advance, so a failure is kept until this is done and
        // rethrown afterwards.
        input.AdvanceTo(consumed, examined);
        if (failure) std::rethrow_exception(failure);
        if (ready) break;
    }
}

// ---- receive loop and dispatch ------------------------------------------------------------

asio::awaitable<void> TidewireConnection::StartReceiveLoopAsync(std::shared_ptr<ConnectionState> state) {
    // The loop is started detached, so it holds its own reference to keep the connection alive
    // until it ends.
    auto self = shared_from_this();
    auto timer = Internal::TimerAwaitable::Create(pool_, TickRate(), TickRate());
    auto timerEnded = std::make_shared<Kestrune::Network::Async::AsyncEvent>();
    // The completion handler sets the event whether the timer loop returns or throws, so the wait
    // at the end of this method cannot hang on a failed timer.
    asio::co_spawn(pool_, state->StartTimerLoopAsync(timer), [timerEnded](std::exception_ptr) { timerEnded->Set(); });
    auto input = state->Connection->Transport().Input;

    std::exception_ptr failure;
    try {
        for (;;) {
            auto result = co_await input.ReadAsync();
            // A cancelled read ends the loop without a failure, so the close notice gets no error
            // from here.
            if (result.IsCanceled) break;
            const ByteSequence buffer = result.Buffer;
            // rest is the parse position and moves only past whole frames; buffer keeps the full
            // extent, from which the consumed count is worked out after the pass.
            ByteSequence rest = buffer;
            bool isError = false;
            bool waitNext = false;
            bool end = false;
            std::exception_ptr passFailure;
            try {
                while (!rest.Empty() && !isError && !waitNext) {
                    EFrameType header;
                    TdwProtocol::TryPeekHeader(rest, header);
                    if (header == EFrameType::Error) {
                        // An Error frame ends the connection but records no exception, and neither
                        // does an unknown command code below. The frame itself stays in rest,
                        // unconsumed.
                        isError = true;
                        break;
                    }
                    // Done before parsing, so an oversized frame is refused once its length prefix
                    // is in, instead of being buffered first.
                    CheckFrameSize(rest, header);
                    if (header == EFrameType::MessageOne || header == EFrameType::MessageTwo) {
                        // Reset even when the message is still incomplete, so a long message
                        // arriving in pieces counts as activity. A command resets the deadline
                        // only once it is whole.
                        state->ResetTimeout();
                        // The payload is viewed in the read buffer, which stays until the pass ends.
                        TdwMessage message;
                        // Parsing works on a copy, so an incomplete frame leaves rest at its first
                        // byte for the next read.
                        ByteSequence next = rest;
                        if (!TdwProtocol::TryParseMessageInPlace(next, message)) {
                            waitNext = true;
                            break;
                        }
                        rest = next;
                        // Looked up anew for each message, so a handler registered while one
                        // message is handled can already receive the next one in the same buffer.
                        // Without handlers the message is dropped.
                        auto handlers = MessageHandlers();
                        if (handlers) {
                            for (const auto& handler : *handlers) {
                                // Handlers run one after another, and the next frame waits for
                                // them. The payload pointer is good only until the handler's
                                // operation ends, so a handler that keeps the bytes must copy
                                // them. An exception from a handler ends the connection and
                                // becomes its close exception.
                                auto operation = handler(message.rawdatasize, message.rawdata);
                                if (operation.valid()) co_await std::move(operation);
                            }
                        }
                    } else {
                        TdwCommand command;
                        ByteSequence next = rest;
                        if (!TdwProtocol::TryParseCommand(next, command)) {
                            waitNext = true;
                            break;
                        }
                        rest = next;
                        state->ResetTimeout();
                        switch (command.code) {
                            case static_cast<std::uint8_t>(CommandCode::None):
                            case static_cast<std::uint8_t>(CommandCode::Ready):
                            case static_cast<std::uint8_t>(CommandCode::Pong):
                                break;
                            case static_cast<std::uint8_t>(CommandCode::Ping):
                                // Only noted here and answered after the frames of this pass:
                                // three Pings in one read lead to a single call of the command
                                // handler.
                                isPing_ = true;
                                state->ResetTimeout();
                                break;
                            default:
                                isError = true;
                                break;
                        }
                    }
                }
                if (isPing_) {
                    co_await HandleCommand(CommandFactory::Instance().pingCmd);
                    isPing_ = false;
                }
                // Tested before the end of input, so bytes left behind an Error frame are not
                // reported as a truncated message.
                if (isError) {
                    end = true;
                } else if (result.IsCompleted) {
                    // No more bytes can come, so anything left over is a frame cut short. An end
                    // exactly on a frame boundary is a clean close.
                    if (!rest.Empty()) throw InvalidDataError("Connection terminated while reading a message.");
                    end = true;
                }
            } catch (...) {
                passFailure = std::current_exception();
            }
            // With 100 bytes read, a whole frame of 60 and 40 bytes of the next, rest is 40: 60
            // are consumed and all 100 examined, so the next read waits for new bytes instead of
            // returning the same 40. It also runs after a failure, before the rethrow.
            input.AdvanceTo(buffer.Length() - rest.Length(), buffer.Length());
            if (passFailure) std::rethrow_exception(passFailure);
            if (end) break;
        }
    } catch (...) {
        failure = std::current_exception();
        // The abort of our own stop is not a failure.
        if (state->stopping.load() && IsAbortedException(failure)) failure = nullptr;
    }
    if (failure) {
        // The exception is stored before stopping is set, so whoever sees the flag can already
        // read the reason.
        state->SetCloseException(failure);
        state->stopping.store(true);
    }
    try {
        timer->Stop();
    } catch (...) {
    }
    // Also set after a clean end, because CloseConnectionAsync changes the state and sends the
    // notice only when it is set.
    state->stopping.store(true);
    // The close notice goes out in this same pass; the stopped timer loop, which touches only the
    // deadlines and the input, is waited for afterwards.
    try {
        co_await CloseConnectionAsync(state);
    } catch (...) {
    }
    co_await timerEnded->WaitAsync();
    // Set last, so whoever waits on it knows that the close notice has gone out and the timer loop
    // no longer uses the state.
    state->ReceiveEnded.Set();
}

MethodHandlerList::Snapshot TidewireConnection::MessageHandlers() {
    std::shared_ptr<MethodHandlerList> list;
    {
        std::lock_guard lock(methodsMutex_);
        auto it = methods_.find(TdwMessage::METHOD_ID);
        if (it == methods_.end()) return nullptr;
        // Only the list pointer is taken under the mutex. The handlers later run without it, so
        // they may register further handlers.
        list = it->second;
    }
    return list->GetAllMethodHandlers();
}

asio::awaitable<void> TidewireConnection::HandleCommand(const TdwCommand& command) {
    CommandHandler handler;
    {
        std::lock_guard lock(commandMutex_);
        // The copy stays in this coroutine's frame until the operation ends, so replacing the
        // handler meanwhile does not destroy the one that is running.
        handler = commandHandler_;
    }
    if (!handler) co_return;
    auto operation = handler(command);
    if (operation.valid()) co_await std::move(operation);
}

Subscription TidewireConnection::RegisterMethod(std::uint32_t methodId, MessageHandler handler) {
    CheckDisposed();
    std::shared_ptr<MethodHandlerList> list;
    {
        std::lock_guard lock(methodsMutex_);
        // The first registration for an id creates its list. Other ids are stored too, but the
        // receive loop looks up only TdwMessage::METHOD_ID.
        auto& slot = methods_[methodId];
        if (!slot) slot = std::make_shared<MethodHandlerList>();
        list = slot;
    }
    auto id = list->Add(std::move(handler));
    return Subscription(list, id);
}

void TidewireConnection::RegisterCommand(CommandHandler handler) {
    CheckDisposed();
    std::lock_guard lock(commandMutex_);
    commandHandler_ = std::move(handler);
}

// ---- close notice ---------------------------------------------------------------------------

std::uint64_t TidewireConnection::AddCloseHandler(OnClose handler) {
    std::lock_guard lock(closeMutex_);
    // Ids count up from 1, so 0 is free to mean no handler on the caller's side.
    auto id = nextCloseId_++;
    closeHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void TidewireConnection::RemoveCloseHandler(std::uint64_t id) {
    std::lock_guard lock(closeMutex_);
    // An unknown or already removed id changes nothing. A handler removed while a close is under
    // way may still be called, because CompleteClose works on a copy.
    for (auto it = closeHandlers_.begin(); it != closeHandlers_.end(); ++it) {
        if (it->first == id) {
            closeHandlers_.erase(it);
            return;
        }
    }
}

// Called with stateLock_ held, so a close handler must not block its thread waiting for a send,
// start or stop of this connection. The handlers are copied first and run outside closeMutex_,
// which lets them add or remove close handlers.
void TidewireConnection::CompleteClose(std::exception_ptr closeException) {
    RenewStopCts();
    std::vector<OnClose> handlers;
    {
        std::lock_guard lock(closeMutex_);
        for (auto& entry : closeHandlers_) handlers.push_back(entry.second);
    }
    for (auto& handler : handlers) {
        try {
            handler(closeException);
        } catch (...) {
        }
    }
}

asio::awaitable<void> TidewireConnection::CloseConnectionAsync(std::shared_ptr<ConnectionState> state) {
    co_await stateLock_.WaitAsync();
    SemaphoreReleaser release(stateLock_);
    // Cleared before the transport is disposed, so a send that gets the lock next is refused as
    // not active.
    currentState_.reset();
    connectionFactory_.DisposeAsync(state->Connection);
    if (state->stopping.load()) {
        // The state changes before the handlers run, so a handler that reads State() sees
        // Disconnected.
        ChangeState(TidewireConnectionState::Connected, TidewireConnectionState::Disconnected);
        CompleteClose(state->CloseException());
    }
}

// ---- send -----------------------------------------------------------------------------------

std::shared_ptr<ConnectionState> TidewireConnection::ActiveStateOrRelease(const char* methodName) {
    auto current = currentState_;
    if (!current || current->stopping.load()) {
        // Released by hand because WriteLocked creates its releaser only after this method has
        // returned.
        stateLock_.Release();
        throw InvalidOperationError(fmt::format("The '{0}' method cannot be called if the connection is not active.", methodName));
    }
    return current;
}

// The locked part of a send, entered with the state lock taken: the check, the encode and the
// flush's publication, never a wait for room, so frames stay whole and in order and sends behind
// a full socket have their frames queued in the output already (they leave as fast as the
// socket takes them). Releases the lock; returns the state and the flush result, none when the
// flush must wait for room.
template <class Record, class Write>
std::pair<std::shared_ptr<ConnectionState>, std::optional<FlushResult>> TidewireConnection::WriteLocked(const char* methodName,
                                                                                                       const Record& record,
                                                                                                       Write write) {
    auto state = ActiveStateOrRelease(methodName);
    // From here on the lock is released on every exit, including a throw from the dispose check or
    // the write.
    SemaphoreReleaser release(stateLock_);
    CheckDisposed();
    auto& output = state->Connection->Transport().Output;
    write(output, record);
    state->ResetSendPing();
    auto flushed = output.TryFlush();
    return {std::move(state), flushed};
}

std::exception_ptr TidewireConnection::SendFailure(const FlushResult& result) {
    // Either flag means the frame did not go out, so a cancelled flush is reported in the same way
    // as a closed transport.
    if (!result.IsCompleted && !result.IsCanceled) return nullptr;
    return std::make_exception_ptr(InvalidOperationError("The connection is closed; the frame was not sent."));
}

// One coroutine per send: a free lock and a flush below the pause threshold complete without
// suspending, so an uncontended send makes no nested coroutine frames. Sends waiting for room
// wait together, so they all fail at once when the transport ends. With `waitForRoom` false
// (commands) the send ends once its frame is queued.
template <class Record, class Write>
asio::awaitable<void> TidewireConnection::SendCore(std::shared_ptr<TidewireConnection> self, const char* methodName,
                                                   Record record, Write write, bool waitForRoom) {
    // An awaitable starts only when awaited, so this throws at the await and not at the call. The
    // self parameter sits in the coroutine frame and keeps the connection alive through the waits.
    CheckDisposed();
    if (!stateLock_.TryWait()) co_await stateLock_.WaitAsync();
    auto written = WriteLocked(methodName, record, write);
    auto& state = written.first;
    auto& flushed = written.second;
    if (!flushed) {
        if (!waitForRoom) co_return;
        // The lock is already free here, so other sends can queue their frames behind this one.
        // The state held in written keeps the connection's transport reachable during the wait.
        flushed = co_await state->Connection->Transport().Output.FlushWaitAsync(asio::use_awaitable);
    }
    if (auto failure = SendFailure(*flushed)) std::rethrow_exception(failure);
}

namespace {
void WriteMessage(Kestrune::Network::Async::PipeWriter& output, const TdwMessage& m) { TdwProtocol::WriteMessage(output, m); }
void WriteCommand(Kestrune::Network::Async::PipeWriter& output, const TdwCommand& c) { TdwProtocol::WriteCommand(output, c); }
}  // namespace

// Sends run inline on the caller's executor: the frame is written under the state lock and the
// flush completes at once below the pause threshold, so a send costs no executor hop.
asio::awaitable<void> TidewireConnection::SendCoreAsync(TdwMessage message, CancellationToken) {
    // Not a coroutine itself: it hands on SendCore's awaitable, and the shared reference is taken
    // at the call, before anything is awaited.
    return SendCore(shared_from_this(), "SendCoreAsyncCore", std::move(message), WriteMessage, true);
}

// A command never waits for room, so the receive loop's Pong never waits on queued sends.
asio::awaitable<void> TidewireConnection::SendCommandAsync(TdwCommand command, CancellationToken) {
    return SendCore(shared_from_this(), "SendCommandAsyncCore", std::move(command), WriteCommand, false);
}

TidewireConnection::SendNow TidewireConnection::TrySendMessage(std::span<const std::uint8_t> payload,
                                                               Kestrune::Network::Async::PipeWriter& output) {
    CheckDisposed();
    // Nothing has been written at this point, so sending the same payload again cannot duplicate
    // it. After Full the frame is queued and must not be sent again.
    if (!stateLock_.TryWait()) return SendNow::Busy;
    auto [state, flushed] = WriteLocked("SendCoreAsyncCore", TdwMessage(EFrameType::MessageOne, payload), WriteMessage);
    if (!flushed) {
        // Set only for Full; with the other results the caller's writer is left as it was.
        output = state->Connection->Transport().Output;
        return SendNow::Full;
    }
    if (auto failure = SendFailure(*flushed)) std::rethrow_exception(failure);
    return SendNow::Sent;
}

// ---- stop and dispose -------------------------------------------------------------------------

asio::awaitable<void> TidewireConnection::StopAsyncCore(bool disposing) {
    // Cancelled before the lock is requested: a start holds the lock through its handshake, and
    // the cancellation makes it fail and let go instead of using up its time limit.
    StopCts()->Cancel();
    co_await stateLock_.WaitAsync();
    SemaphoreReleaser release(stateLock_);
    // A repeated dispose ends quietly, while a plain stop after a dispose throws. This test
    // therefore has to come first.
    if (disposing && isDisposed_) co_return;
    if (isDisposed_) throw ObjectDisposedError(FullName);
    auto current = currentState_;
    // Set before the transport is disposed, so the receive loop can tell the resulting abort from
    // a real failure and reports no error.
    if (current) current->stopping.store(true);
    if (disposing) {
        isDisposed_ = true;
        if (current) connectionFactory_.DisposeAsync(current->Connection);
    }
    // Released before the wait, because the receive loop needs this lock in CloseConnectionAsync;
    // waiting for the loop's end with the lock held would never finish.
    release.Release();
    if (current) co_await current->StopAsync();
}

asio::awaitable<void> TidewireConnection::DisposeAsync() {
    // Set before any waiting, so calls made from now on are refused although the stop itself has
    // yet to run on the pool.
    disposeRequested_.store(true);
    auto self = shared_from_this();
    co_await asio::co_spawn(pool_, self->StopAsyncCore(true), asio::use_awaitable);
}

void TidewireConnection::Dispose() {
    disposeRequested_.store(true);
    auto self = shared_from_this();
    // The lambda's reference keeps the connection alive until the stop is done. Being detached, it
    // reports neither its end nor a failure; callers that need to know await DisposeAsync.
    asio::co_spawn(pool_, [self]() { return self->StopAsyncCore(true); }, asio::detached);
}

}  // namespace Tidewire::Client
