/*
 * Opens a socket, connects it and wraps it in a started transport connection. A failure at either
 * stage is cleaned up first and then reaches the caller as the original exception.
 */
#include "kestrune/network/tidewire/connection_factory.h"

#include <asio/use_awaitable.hpp>

namespace Tidewire::Common {

using Kestrune::Foundation::Connections::Abstractions::ConnectionAbortedException;
using Kestrune::Foundation::Tcp::Connections::Client::PoolExecutor;
using Kestrune::Foundation::Tcp::Connections::Client::TcpTransportConnection;

TcpConnectionFactory::TcpConnectionFactory(asio::any_io_executor pool,
                                           Kestrune::Foundation::Tcp::Connections::Client::TcpConnectionOptions options,
                                           Kestrune::Network::Async::PipeOptions incoming)
    : pool_(std::move(pool)), options_(options), incoming_(incoming) {}

asio::awaitable<TransportPtr> TcpConnectionFactory::ConnectAsync(asio::ip::tcp::endpoint endPoint, TracePtr trace,
                                                                 Kestrune::Network::Async::CancellationToken) {
    // The strand keeps the socket's handlers from running concurrently, even when several threads
    // serve the pool.
    TcpTransportConnection::Socket socket{TcpTransportConnection::Strand(PoolExecutor(pool_))};
    socket.open(endPoint.protocol());
    // The option can only be set on an open socket, hence the explicit open before the connect.
    socket.set_option(asio::ip::tcp::no_delay(options_.NoDelay));
    std::exception_ptr failure;
    try {
        co_await socket.async_connect(endPoint, asio::use_awaitable);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The overload with an error code keeps a failing close from replacing the connect error.
        std::error_code ignored;
        socket.close(ignored);
        std::rethrow_exception(failure);
    }
    auto connection = std::make_shared<TcpTransportConnection>(std::move(socket), std::move(trace),
                                                               Kestrune::Network::Async::PipeOptions{}, incoming_,
                                                               options_.ReceiveSpin);
    try {
        connection->Start();
    } catch (...) {
        // The abort reason wraps the current exception, while the bare throw below passes on the
        // original one.
        connection->Abort(ConnectionAbortedException(
            std::string("Unexpected exception in ") + TcpTransportConnection::FullName + ".StartAsync.", std::current_exception()));
        throw;
    }
    co_return connection;
}

void TcpConnectionFactory::DisposeAsync(const TransportPtr& connection) {
    // A null pointer is accepted and does nothing.
    if (connection) connection->Abort();
}

}  // namespace Tidewire::Common
