#pragma once
// The game-server connection as the scripts see it. It resolves "tcp://host:port", tries the
// addresses in order (the preferred family first), and calls four global script functions on the
// main thread: "Network.OnConnect", "Network.OnConnectFailed", "Network.OnReceive" (with the one
// reused ByteBuffer) and "Network.OnDisconnect". Connect, Send and Disconnect start their work
// and return at once; their errors go to the engine log.
//
// All members are main-thread only; the hub connection's close notice is posted there.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "engine/script/lua_ref.h"
#include "kestrune/network/async/cancellation.h"
#include "kestrune/network/async/pipe.h"
#include "kestrune/network/buffer/byte_buffer.h"
#include "kestrune/network/tidewire/tidewire_connection.h"

namespace Kestrune::Network {

class KesConnect final : public std::enable_shared_from_this<KesConnect> {
    struct Token {};

public:
    static constexpr const char* FullName = "Kestrune.Network.KesConnect";
    static constexpr double DefaultTimeout = 15.0;

    // On the engine's main-thread executor and the network thread.
    static std::shared_ptr<KesConnect> New();
    // `main` runs every script call and continuation; `pool` the hub connection's pool work.
    static std::shared_ptr<KesConnect> Create(asio::any_io_executor main, asio::any_io_executor pool);
    KesConnect(Token, asio::any_io_executor main, asio::any_io_executor pool);
    ~KesConnect();
    KesConnect(const KesConnect&) = delete;
    KesConnect& operator=(const KesConnect&) = delete;

    // A later Connect (or Disconnect, Dispose) supersedes one still in flight, which then ends
    // silently and keeps no connection.
    void Connect(const std::string& endpoint);
    void Disconnect();
    // A refusal (not connected, disposed) is logged with the script traceback; nothing is sent.
    // The frame is written at once (behind a connect or disconnect asked before, which runs
    // first); a warm send allocates nothing.
    void Send(std::span<const std::uint8_t> bytes);
    // Runs once; releases the script functions and starts the connection's dispose without
    // waiting.
    void Dispose();
    void OnConnect();
    void OnDisconnect();

    bool PreferIPv6() const noexcept { return preferIPv6_; }
    void SetPreferIPv6(bool value) noexcept { preferIPv6_ = value; }
    double Timeout() const noexcept { return timeout_; }
    // Seconds; a negative or non-finite value throws std::invalid_argument.
    void SetTimeout(double seconds);
    bool IsConnected() const;
    bool IsDisposed() const noexcept { return isDisposed_; }
    // A hub connection this object opened still exists: its start, close or dispose has not
    // ended. Lets an owner wait for a dispose to finish before the executors go away.
    bool HasLiveConnections() const;

    // The operations behind Connect, Disconnect and Send.
    asio::awaitable<void> ConnectAsync(std::string endpoint, Async::CancellationToken token = {});
    asio::awaitable<void> DisconnectAsync();
    asio::awaitable<void> SendAsync(std::vector<std::uint8_t> bytes);

    const std::shared_ptr<ByteBuffer>& byteBuffer() const noexcept { return byteBuffer_; }

private:
    using Connection = std::shared_ptr<Tidewire::Client::TidewireConnection>;
    // One hub connection with its close notice, which may arrive before it becomes current.
    struct Link {
        Connection connection;
        bool closed = false;
        std::exception_ptr closeError;
    };

    asio::awaitable<std::shared_ptr<Link>> TryConnectAsyncCore(asio::ip::tcp::endpoint endpoint, Async::CancellationToken token);
    void OnConnectSucceed(const std::string& endpoint, const asio::ip::tcp::endpoint& address, std::shared_ptr<Link> link);
    void RegisterMethods(const std::shared_ptr<Link>& link);
    void RecvAsync(std::int32_t length, std::span<const std::uint8_t> payload);
    // Calls "Network.OnReceive" with the buffer; false when the function does not exist.
    bool CallOnReceive();
    void OnClose(const std::shared_ptr<Link>& link, std::exception_ptr exception);
    void EndLink(const std::shared_ptr<Link>& link);
    void OnConnectFailed();
    // Throws InvalidOperationError with the script traceback when nothing can be sent.
    void CheckCanSend() const;
    // Logs the failure of a send queued to a full output once it has room or the output ends.
    void WaitForRoom(Async::PipeWriter output);
    // Counts `operation` as queued until it begins, so that sends asked meanwhile go behind it.
    asio::awaitable<void> Queue(asio::awaitable<void> operation);
    asio::awaitable<void> Begin(asio::awaitable<void> operation);
    std::string Traceback() const;
    void CancelPendingConnect();

    const asio::any_io_executor main_;
    const asio::any_io_executor pool_;

    Engine::Script::LuaFunction onRecvLuaFunc_;
    Engine::Script::LuaFunction onConnectLuaFunc_;
    Engine::Script::LuaFunction onConnectFailedLuaFunc_;
    Engine::Script::LuaFunction onDisconnectLuaFunc_;
    Engine::Script::LuaFunction tracback_;

    std::shared_ptr<ByteBuffer> byteBuffer_;
    // The buffer as the scripts see it, made on the first message, so a message pushes no new
    // script object.
    Engine::Script::LuaRef scriptByteBuffer_;
    std::string cachedEndpointString_;
    std::optional<asio::ip::tcp::endpoint> cachedEndpoint_;
    std::shared_ptr<Link> tdwConnection_;  // the current connection
    std::shared_ptr<Async::CancellationSource> connectCts_;  // of the connect in flight
    std::vector<std::weak_ptr<Tidewire::Client::TidewireConnection>> opened_;  // every connection created
    int queuedOperations_ = 0;  // connects and disconnects spawned and not yet begun
    int deferredSends_ = 0;     // sends that went through the connection lock's queue, not yet ended
    bool isDisposed_ = false;
    bool preferIPv6_ = false;
    double timeout_ = DefaultTimeout;
};

}  // namespace Kestrune::Network
