#pragma once
// Opens the TCP transport of a hub connection.
#include <memory>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "kestrune/network/async/cancellation.h"
#include "kestrune/network/tcp/tcp_connection_options.h"
#include "kestrune/network/tcp/tcp_transport_connection.h"

namespace Tidewire::Common {

using TransportPtr = std::shared_ptr<Kestrune::Foundation::Tcp::Connections::Client::TcpTransportConnection>;
using TracePtr = std::shared_ptr<Kestrune::Foundation::Tcp::Connections::Client::Internal::ITcpSocketTrace>;

class IConnectionFactory {
public:
    virtual ~IConnectionFactory() = default;
    virtual asio::awaitable<TransportPtr> ConnectAsync(asio::ip::tcp::endpoint endPoint, TracePtr trace,
                                                       Kestrune::Network::Async::CancellationToken token) = 0;
    // Aborts the connection (when given).
    virtual void DisposeAsync(const TransportPtr& connection) = 0;
};

class TcpConnectionFactory final : public IConnectionFactory {
public:
    // Socket operations run on a strand of `pool`. `incoming` sets the receive pipe's
    // back-pressure thresholds.
    TcpConnectionFactory(asio::any_io_executor pool, Kestrune::Foundation::Tcp::Connections::Client::TcpConnectionOptions options,
                         Kestrune::Network::Async::PipeOptions incoming = {});

    // The connect itself is not cancelled by `token`.
    asio::awaitable<TransportPtr> ConnectAsync(asio::ip::tcp::endpoint endPoint, TracePtr trace,
                                               Kestrune::Network::Async::CancellationToken token) override;
    void DisposeAsync(const TransportPtr& connection) override;

private:
    asio::any_io_executor pool_;
    Kestrune::Foundation::Tcp::Connections::Client::TcpConnectionOptions options_;
    Kestrune::Network::Async::PipeOptions incoming_;
};

}  // namespace Tidewire::Common
