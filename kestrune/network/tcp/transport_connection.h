#pragma once
// The abstract connection and the transport base with its two pipe pairs.
#include <asio/ip/tcp.hpp>
#include <fmt/format.h>

#include "kestrune/network/async/cancellation.h"
#include "kestrune/network/tcp/connection_errors.h"
#include "kestrune/network/tcp/duplex_pipe.h"
#include "kestrune/network/tcp/guid.h"

namespace Kestrune::Foundation::Connections::Abstractions {

class Connection {
public:
    virtual ~Connection() = default;
    virtual const Guid& Id() const = 0;
    // The pair the application side uses.
    virtual Tcp::Connections::Client::DuplexPipe& Transport() = 0;
    // Aborts with "Connection '<id>' is aborted by application via Connection.Abort()."
    virtual void Abort() {
        Abort(ConnectionAbortedException(
            fmt::format("Connection '{0}' is aborted by application via {1}.{2}().", Id().ToString(), "Connection", "Abort"),
            true));
    }
    virtual void Abort(const ConnectionAbortedException& abortReason) = 0;
};

}  // namespace Kestrune::Foundation::Connections::Abstractions

namespace Kestrune::Foundation::Tcp::Connections::Client::Internal {

class TransportConnection : public Foundation::Connections::Abstractions::Connection {
public:
    using Foundation::Connections::Abstractions::Connection::Abort;

    const Guid& Id() const override { return id_; }
    DuplexPipe& Transport() override { return transport_; }
    // The pair the transport's own loops use.
    virtual DuplexPipe& Application() { return application_; }
    // Cancels a pending read of Application().Input.
    void Abort(const Foundation::Connections::Abstractions::ConnectionAbortedException&) override {
        application_.Input.CancelPendingRead();
    }

    asio::ip::tcp::endpoint LocalEndPoint;
    asio::ip::tcp::endpoint RemoteEndPoint;
    Network::Async::CancellationToken ConnectionClosedRequested() const { return connectionClosingCts_.Token(); }
    Network::Async::CancellationToken ConnectionClosed;

protected:
    TransportConnection() = default;
    Guid id_ = Guid::NewGuid();
    DuplexPipe application_;
    DuplexPipe transport_;
    Network::Async::CancellationSource connectionClosingCts_;
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client::Internal
