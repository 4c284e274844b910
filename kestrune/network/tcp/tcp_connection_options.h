#pragma once
#include <chrono>

#include <asio/ip/tcp.hpp>

namespace Kestrune::Foundation::Tcp::Connections::Client {

struct TcpConnectionOptions {
    asio::ip::tcp::endpoint EndPoint;
    bool NoDelay = true;  // send small writes without coalescing
    // After a read the receive loop keeps trying the socket this long before it waits in the
    // reactor, so that a reply which comes within it costs no sleep and wake-up of the thread.
    // A try that runs out pauses the tries for a while (see TcpTransportConnection).
    std::chrono::microseconds ReceiveSpin{50};
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
