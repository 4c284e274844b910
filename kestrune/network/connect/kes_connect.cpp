/*
 * Keeps one current connection for the scripts and turns its events into script calls. A connect
 * runs as a coroutine on the main executor: it ends the old link, tries the remembered address,
 * then resolves and tries address after address until one link starts and becomes
 * `tdwConnection_`. Messages arrive through the handlers registered on each link and are handed
 * over in one shared buffer; closes arrive the same way. Since an old link's events can come late,
 * code compares its link with `tdwConnection_` before it ends anything. No locks are taken, so the
 * members rely on all of this running on the main executor.
 */
#include "kestrune/network/connect/kes_connect.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/dispatch.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/async/error_handler.h"
#include "engine/async/main_thread_executor.h"
#include "engine/async/worker_pool.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/stack.h"
#include "kestrune/network/async/byte_sequence.h"
#include "kestrune/network/async/errors.h"
#include "kestrune/network/connect/address_order.h"
#include "kestrune/network/connect/endpoint_uri.h"
#include "kestrune/network/connect/script_functions.h"
#include "kestrune/network/connect/socket_trace.h"
#include "kestrune/network/tidewire/command_factory.h"

namespace Kestrune::Network {

using Async::CancellationSource;
using Async::CancellationToken;
using Tidewire::Client::TidewireConnection;
using Tidewire::Protocol::CommandCode;
using Tidewire::Protocol::CommandFactory;
using Tidewire::Protocol::EFrameType;
using Tidewire::Protocol::TdwCommand;
using Tidewire::Protocol::TdwMessage;

namespace {

std::string ToString(const asio::ip::tcp::endpoint& endpoint) {
    std::ostringstream text;
    text << endpoint;
    return text.str();
}

// `error` must not be null, since rethrowing a null pointer is undefined; both callers test it
// first.
bool IsCanceled(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The network thread: one thread for every connection's socket, timer and dispose work, so a
// receive completion runs where the reactor waits; created on first use, joined at exit.
Engine::WorkerPool& NetworkThread() {
    static Engine::WorkerPool thread(1);
    return thread;
}

// Sends `bytes` as one MessageOne frame; the frame keeps them alive until the send ends.
asio::awaitable<void> SendMessage(std::shared_ptr<TidewireConnection> connection, std::vector<std::uint8_t> bytes) {
    auto operation = connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, bytes));
    co_await std::move(operation);
}

// The same over `length` bytes of pooled memory.
asio::awaitable<void> SendPooledMessage(std::shared_ptr<TidewireConnection> connection, Async::PooledArray bytes, std::size_t length) {
    // Only the first `length` bytes are framed, so an array rented larger than the message adds no
    // stray bytes.
    auto operation = connection->SendCoreAsync(TdwMessage(EFrameType::MessageOne, bytes.span().first(length)));
    co_await std::move(operation);
}

// Logs the failure of work that nobody awaits; a cancellation is dropped.
void LogUnlessCanceled(std::exception_ptr error) {
    if (error && !IsCanceled(error)) Engine::Debug::LogException(error);
}

// Address literals skip the resolver. For names the service is left empty, so the entries carry no
// useful port and the caller adds the one from the URI. Each address is kept once, in the order
// first seen, so that a dead one is not tried twice. `uri` is a reference and must outlive the
// await.
asio::awaitable<std::vector<asio::ip::address>> ResolveAsync(const EndpointUri& uri, asio::any_io_executor executor) {
    std::vector<asio::ip::address> addresses;
    if (uri.hostKind != HostKind::Dns) {
        addresses.push_back(asio::ip::make_address(uri.host));
        co_return addresses;
    }
    asio::ip::tcp::resolver resolver(executor);
    auto results = co_await resolver.async_resolve(uri.host, "", asio::use_awaitable);
    for (const auto& entry : results) {
        auto address = entry.endpoint().address();
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
    }
    co_return addresses;
}

}  // namespace

std::shared_ptr<KesConnect> KesConnect::New() {
    return Create(Engine::MainThread().GetExecutor(), NetworkThread().GetExecutor());
}

// The private Token keeps other code from constructing the object directly. It must be owned by a
// shared_ptr, because the operations call shared_from_this and weak_from_this.
std::shared_ptr<KesConnect> KesConnect::Create(asio::any_io_executor main, asio::any_io_executor pool) {
    return std::make_shared<KesConnect>(Token{}, std::move(main), std::move(pool));
}

// The script functions are looked up once, here, so a resolver set later does not reach an
// existing object, except where Traceback looks its function up again.
KesConnect::KesConnect(Token, asio::any_io_executor main, asio::any_io_executor pool)
    : main_(std::move(main)),
      pool_(std::move(pool)),
      onRecvLuaFunc_(ResolveScriptFunction("Network.OnReceive")),
      onConnectLuaFunc_(ResolveScriptFunction("Network.OnConnect")),
      onConnectFailedLuaFunc_(ResolveScriptFunction("Network.OnConnectFailed")),
      onDisconnectLuaFunc_(ResolveScriptFunction("Network.OnDisconnect")),
      tracback_(ResolveScriptFunction("debug.traceback")),
      byteBuffer_(std::make_shared<ByteBuffer>(TextEncoding::Unicode)) {
    if (!main_ || !pool_) throw std::invalid_argument("executor");
}

// The handlers hold only weak references, so a close notice that comes after this point calls no
// script and at most logs its error.
KesConnect::~KesConnect() {
    if (connectCts_) connectCts_->Cancel();
    if (tdwConnection_) tdwConnection_->connection->Dispose();
}

// Zero is accepted. The value is read when a connection is created, so a change affects the next
// attempt and not the current connection.
void KesConnect::SetTimeout(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument("Timeout must be a finite number of seconds, not negative");
    timeout_ = seconds;
}

// A disposed connection can stay in `tdwConnection_` until its close is handled, hence the second
// test.
bool KesConnect::IsConnected() const { return tdwConnection_ && !tdwConnection_->connection->IsDisposed(); }

bool KesConnect::HasLiveConnections() const {
    return std::any_of(opened_.begin(), opened_.end(), [](const auto& weak) { return !weak.expired(); });
}

void KesConnect::CancelPendingConnect() {
    // Cancelling comes before the reset: the running connect holds its own reference to the source
    // and learns from it that it was superseded.
    if (connectCts_) connectCts_->Cancel();
    connectCts_.reset();
}

// ---- connect ----------------------------------------------------------------------------------

void KesConnect::Connect(const std::string& endpoint) {
    if (isDisposed_) {
        Engine::Debug::LogException(ObjectDisposedError(FullName));
        return;
    }
    CancelPendingConnect();
    auto cts = std::make_shared<CancellationSource>();
    connectCts_ = cts;
    auto self = shared_from_this();
    auto done = [self, cts, endpoint](std::exception_ptr error) {
        // A newer Connect may have stored its own source by now. After Connect("a") and
        // Connect("b"), the end of "a" finds the source of "b" here and must leave it, or "b"
        // could no longer be cancelled.
        if (self->connectCts_ == cts) self->connectCts_.reset();
        if (!error || IsCanceled(error)) return;
        Engine::Debug::LogException(error);
        // URI, argument and DNS failures end the connect like the failure of every address.
        if (cts->IsCancellationRequested() || self->isDisposed_) return;
        Engine::Debug::LogError("Connect to " + endpoint + " failed.");
        self->OnConnectFailed();
    };
    // Queue counts the operation during this call, so a Send made right after Connect already sees
    // it as pending.
    auto operation = Queue(ConnectAsync(endpoint, cts->Token()));
    asio::co_spawn(main_, std::move(operation), asio::bind_executor(main_, std::move(done)));
}

// Deliberately no coroutine: the increment happens at the call, while the body of Begin, with the
// matching decrement, runs only once the spawned operation starts.
asio::awaitable<void> KesConnect::Queue(asio::awaitable<void> operation) {
    ++queuedOperations_;
    return Begin(std::move(operation));
}

asio::awaitable<void> KesConnect::Begin(asio::awaitable<void> operation) {
    // Counted down before the await, so sends are held back only until the operation starts and
    // not for the whole connect.
    --queuedOperations_;
    co_await std::move(operation);
}

asio::awaitable<void> KesConnect::ConnectAsync(std::string endpoint, CancellationToken token) {
    // Keeps the object alive across the suspensions below, even if its owner lets go meanwhile.
    auto self = shared_from_this();
    token.ThrowIfCancellationRequested();
    // The old connection is ended first, so the scripts get its OnDisconnect before the new
    // OnConnect. The token is tested on both sides: before, so that a superseded connect leaves
    // the current connection alone, and after, because a newer call may have come during the wait.
    co_await DisconnectAsync();
    token.ThrowIfCancellationRequested();

    if (cachedEndpoint_ && endpoint == cachedEndpointString_) {
        // A copy, because another operation can reset or replace the member while this one is
        // suspended.
        auto cached = *cachedEndpoint_;
        auto link = co_await TryConnectAsyncCore(cached, token);
        if (link) {
            OnConnectSucceed(cachedEndpointString_, cached, std::move(link));
            co_return;
        }
    }

    // Reached for a different endpoint or when the remembered address failed. Forgetting it forces
    // a fresh lookup, which finds a server that has moved.
    cachedEndpoint_.reset();
    auto uri = EndpointUri::Parse(endpoint);
    auto addresses = co_await ResolveAsync(uri, main_);
    if (preferIPv6_) AddressOrder::SortByIPv6Preferred(addresses);
    else AddressOrder::SortByIPv4Preferred(addresses);

    // Addresses are tried one at a time and the first that starts wins. With two addresses where
    // the first refuses, its attempt returns null and the loop moves on; a cancellation throws and
    // leaves the loop, so no further address is tried.
    for (const auto& address : addresses) {
        token.ThrowIfCancellationRequested();
        auto link = co_await TryConnectAsyncCore(asio::ip::tcp::endpoint(address, uri.port), token);
        if (link) {
            OnConnectSucceed(endpoint, asio::ip::tcp::endpoint(address, uri.port), std::move(link));
            co_return;
        }
    }
    // No address worked, or none was found. The coroutine then ends normally, so the completion
    // handler in Connect sees no error and does not report the failure a second time.
    Engine::Debug::LogError("Connect to " + endpoint + " failed.");
    OnConnectFailed();
}

// Makes one attempt. A failed start gives null, which lets the caller try the next address, while
// a cancellation throws OperationCanceledError and ends the whole connect.
asio::awaitable<std::shared_ptr<KesConnect::Link>> KesConnect::TryConnectAsyncCore(asio::ip::tcp::endpoint endpoint,
                                                                                   CancellationToken token) {
    Engine::Debug::Log("Trying to connect to " + ToString(endpoint));
    token.ThrowIfCancellationRequested();
    auto link = std::make_shared<Link>();
    link->connection = TidewireConnection::Create(endpoint, main_, pool_);
    // Drops entries of connections that are gone, so the list does not grow with every retry.
    std::erase_if(opened_, [](const auto& weak) { return weak.expired(); });
    opened_.push_back(link->connection);
    link->connection->SetServerTimeout(
        std::chrono::duration_cast<TidewireConnection::Duration>(std::chrono::duration<double>(timeout_)));
    // Before the start, so that nothing that arrives with the handshake is missed.
    RegisterMethods(link);
    std::exception_ptr failure;
    try {
        auto start = link->connection->StartAsync(std::make_shared<SocketTrace>(), token);
        co_await std::move(start);
    } catch (...) {
        failure = std::current_exception();
    }
    // The start can succeed although the token was cancelled meanwhile; that counts as a failure
    // too, so a superseded connect keeps no connection.
    if (!failure && token.IsCancellationRequested()) failure = std::make_exception_ptr(OperationCanceledError());
    if (failure) {
        link->connection->Dispose();
        // Cancellation takes precedence over whatever error the start raised, so a superseded
        // attempt logs no warning.
        if (token.IsCancellationRequested()) throw OperationCanceledError();
        Engine::Debug::LogWarning("Connect to " + ToString(endpoint) + " failed due to " + Engine::DescribeException(failure));
        co_return nullptr;
    }
    co_return link;
}

void KesConnect::OnConnectSucceed(const std::string& endpoint, const asio::ip::tcp::endpoint& address,
                                  std::shared_ptr<Link> link) {
    cachedEndpointString_ = endpoint;
    cachedEndpoint_ = address;
    // Set before the script call, so that the script can already send from inside OnConnect.
    tdwConnection_ = link;
    OnConnect();
    // OnClose only marks a link that is not yet current, so its end is made up for here, after
    // OnConnect, and the scripts hear both events in order. If the close came during OnConnect,
    // the link has already been ended and the second test prevents another OnDisconnect.
    if (link->closed && tdwConnection_ == link) EndLink(link);  // closed before it became current
}

void KesConnect::RegisterMethods(const std::shared_ptr<Link>& link) {
    // Weak references throughout: the link owns the connection and the connection holds these
    // handlers, so strong ones would form a cycle and keep all three alive.
    std::weak_ptr<KesConnect> weak = weak_from_this();
    std::weak_ptr<TidewireConnection> connection = link->connection;
    link->connection->RegisterMethod(
        TdwMessage::METHOD_ID, [weak, connection](std::int32_t length, std::span<const std::uint8_t> payload) {
            auto self = weak.lock();
            auto live = connection.lock();
            if (self && live && !live->IsDisposed()) self->RecvAsync(length, payload);
            return asio::awaitable<void>();  // done: nothing to await
        });
    link->connection->RegisterCommand([connection](const TdwCommand& command) -> asio::awaitable<void> {
        auto live = connection.lock();
        // Only a Ping is answered, with a Pong; other commands are ignored by this handler.
        if (!live || command.code != static_cast<std::uint8_t>(CommandCode::Ping)) return asio::awaitable<void>();
        return live->SendCommandAsync(CommandFactory::Get(CommandCode::Pong));
    });
    std::weak_ptr<Link> weakLink = link;
    auto main = main_;
    // The receive loop raises the notice on the main thread; it runs there at once, so the script
    // hears of the close in the pass that saw it.
    link->connection->AddCloseHandler([weak, weakLink, main](std::exception_ptr error) {
        asio::dispatch(main, [weak, weakLink, error] {
            auto self = weak.lock();
            auto closed = weakLink.lock();
            if (self && closed) self->OnClose(closed, error);
            else if (error) Engine::Debug::LogException(error);
        });
    });
}

// ---- receive ----------------------------------------------------------------------------------

void KesConnect::RecvAsync(std::int32_t length, std::span<const std::uint8_t> payload) {
    try {
        // One buffer serves all messages and is overwritten by the next, so a script must take
        // what it needs during the callback. Errors are logged here and do not reach the receive
        // loop. A length of 8 with a payload of 5 bytes is logged and the script is not called; a
        // length of 0 still calls it, with an empty buffer.
        byteBuffer_->Clear();
        if (length < 0 || static_cast<std::size_t>(length) > payload.size())
            throw InvalidDataError("The message length " + std::to_string(length) + " exceeds its payload of " +
                                   std::to_string(payload.size()) + " bytes.");
        byteBuffer_->set_length(length);
        if (length > 0) Async::CopyBytes(payload.first(static_cast<std::size_t>(length)), byteBuffer_->GetBuffer(length).data());
        if (!CallOnReceive()) throw InvalidOperationError("The script function \"Network.OnReceive\" does not exist.");
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

bool KesConnect::CallOnReceive() {
    if (!onRecvLuaFunc_) return false;
    // The script object is created once and held by reference; the pop removes the pushed value so
    // the Lua stack ends as it began.
    if (!scriptByteBuffer_) {
        lua_State* L = onRecvLuaFunc_.State();
        Engine::Script::Push(L, byteBuffer_);
        scriptByteBuffer_ = Engine::Script::LuaRef::FromStack(L, -1);
        lua_pop(L, 1);
    }
    return onRecvLuaFunc_.Call(scriptByteBuffer_);
}

// ---- close and disconnect ---------------------------------------------------------------------

void KesConnect::OnClose(const std::shared_ptr<Link>& link, std::exception_ptr exception) {
    if (exception) Engine::Debug::LogException(exception);
    // Recorded even when the link is not current, because OnConnectSucceed reads it for a link
    // that closed early.
    link->closed = true;
    // A replaced connection's late notice leaves the current one alone.
    if (tdwConnection_ == link) EndLink(link);
}

void KesConnect::EndLink(const std::shared_ptr<Link>& link) {
    // The link is still current while the script runs. The test afterwards spares a connection
    // that took its place during the callback.
    OnDisconnect();
    if (tdwConnection_ == link) tdwConnection_.reset();
}

void KesConnect::OnDisconnect() {
    // A missing OnDisconnect function is accepted silently, whereas a missing OnConnect or
    // OnConnectFailed is logged as an error.
    if (!onDisconnectLuaFunc_) return;
    try {
        onDisconnectLuaFunc_.Call();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
}

void KesConnect::Disconnect() {
    CancelPendingConnect();
    auto operation = Queue(DisconnectAsync());
    asio::co_spawn(main_, std::move(operation), asio::bind_executor(main_, LogUnlessCanceled));
}

asio::awaitable<void> KesConnect::DisconnectAsync() {
    auto self = shared_from_this();
    // The local copy keeps the link alive during the wait and identifies it afterwards: if OnClose
    // ended it meanwhile, the comparison fails and OnDisconnect is not called twice.
    auto link = tdwConnection_;
    if (!link) co_return;
    auto dispose = link->connection->DisposeAsync();
    co_await std::move(dispose);
    // The close notice may still be on its way; end the connection here once, so that the
    // scripts hear of it before a newer connection, and the late notice finds it replaced.
    if (tdwConnection_ == link) EndLink(link);
}

// ---- script calls -----------------------------------------------------------------------------

void KesConnect::OnConnect() {
    try {
        // Call returning false means the function is missing; throwing sends that case through the
        // same log as a script error.
        if (!onConnectLuaFunc_.Call()) throw InvalidOperationError("The script function \"Network.OnConnect\" does not exist.");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
}

void KesConnect::OnConnectFailed() {
    try {
        if (!onConnectFailedLuaFunc_.Call())
            throw InvalidOperationError("The script function \"Network.OnConnectFailed\" does not exist.");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
}

std::string KesConnect::Traceback() const {
    try {
        // After Dispose the script's own traceback function is looked up again (main thread).
        auto results = tracback_.Valid() ? tracback_.CallResults()
                                         : ResolveScriptFunction("debug.traceback").CallResults();
        // A failing traceback returns its own error text, so the message that asked for it can
        // still be built.
        return results.empty() ? std::string() : results.front().ToString();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// ---- send -------------------------------------------------------------------------------------

void KesConnect::CheckCanSend() const {
    // Two refusals are told apart: no current link at all, and a link whose connection is disposed
    // but whose close has not been handled yet.
    if (!tdwConnection_) throw InvalidOperationError("Not connected\n" + Traceback());
    if (tdwConnection_->connection->IsDisposed()) throw InvalidOperationError("Connection is disposed\n" + Traceback());
}

void KesConnect::Send(std::span<const std::uint8_t> bytes) {
    try {
        CheckCanSend();
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
        return;
    }
    const auto& connection = tdwConnection_->connection;
    // At once, with no coroutine and no copy of the bytes, unless work queued before has yet to
    // run: a connect or disconnect (which then goes first, as it was asked first), or a send
    // that waits for the connection lock (which keeps the order of the frames).
    if (queuedOperations_ == 0 && deferredSends_ == 0) {
        try {
            Async::PipeWriter output;
            switch (connection->TrySendMessage(bytes, output)) {
                case TidewireConnection::SendNow::Sent: return;
                // The frame is already queued in this case, so it must not be sent again; only the
                // outcome is awaited.
                case TidewireConnection::SendNow::Full: WaitForRoom(std::move(output)); return;
                case TidewireConnection::SendNow::Busy: break;
            }
        } catch (...) {
            // A failed direct send is dropped here and does not fall through to the deferred path.
            LogUnlessCanceled(std::current_exception());
            return;
        }
    }
    // The span belongs to the caller and may be gone once Send returns, so the deferred path needs
    // its own copy.
    auto copy = Async::ByteArrayPool::Shared().Rent(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.data());
    auto operation = SendPooledMessage(connection, std::move(copy), bytes.size());
    // Keeps the order of the frames: if A finds the lock busy, the count becomes 1 and a following
    // B is deferred behind A, even if the lock is free again by then.
    ++deferredSends_;
    std::weak_ptr<KesConnect> weak = weak_from_this();
    auto done = [weak](std::exception_ptr error) {
        if (auto self = weak.lock()) --self->deferredSends_;
        LogUnlessCanceled(error);
    };
    asio::co_spawn(main_, std::move(operation), asio::bind_executor(main_, std::move(done)));
}

void KesConnect::WaitForRoom(Async::PipeWriter output) {
    // The handler captures nothing of this object, so it may run after the object is gone.
    output.FlushWaitAsync(
        asio::bind_executor(main_, [](Async::FlushResult result) { LogUnlessCanceled(TidewireConnection::SendFailure(result)); }));
}

asio::awaitable<void> KesConnect::SendAsync(std::vector<std::uint8_t> bytes) {
    auto self = shared_from_this();
    // Runs when the coroutine starts, not at the call, and unlike in Send a refusal is thrown to
    // the awaiter.
    CheckCanSend();
    auto operation = SendMessage(tdwConnection_->connection, std::move(bytes));
    co_await std::move(operation);
}

// ---- dispose ----------------------------------------------------------------------------------

void KesConnect::Dispose() {
    if (isDisposed_) return;
    // Set first, so that a connect that is just ending reports no failure to the scripts and a new
    // Connect is refused.
    isDisposed_ = true;
    CancelPendingConnect();
    // The functions are released before the connection is disposed, so the close that follows
    // finds no OnDisconnect function and only clears the link.
    onRecvLuaFunc_.Release();
    scriptByteBuffer_.Release();
    onConnectLuaFunc_.Release();
    onConnectFailedLuaFunc_.Release();
    onDisconnectLuaFunc_.Release();
    tracback_.Release();
    if (tdwConnection_) tdwConnection_->connection->Dispose();  // starts the dispose, never blocks
}

}  // namespace Kestrune::Network
